// The row actions of a rendered page: check, edit and delete.
import { S } from '../model/store.js';
import { $$ } from '../frame/dom.js';
import { itemDialog } from '../edit/dialog.js';
import { toggleDone, delItem } from '../edit/actions.js';

export function bindRows(root) {
  for (const el of $$('[data-done]', root)) {
    el.onclick = (e) => {
      e.stopPropagation();
      toggleDone(el.dataset.done);
    };
  }
  for (const el of $$('[data-edit]', root)) {
    el.onclick = (e) => {
      e.stopPropagation();
      const it = S.items.find((x) => x.id === el.dataset.edit);
      if (it) itemDialog(it);
    };
  }
  for (const el of $$('[data-del]', root)) el.onclick = () => delItem(el.dataset.del);
}
