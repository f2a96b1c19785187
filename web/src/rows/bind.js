// The row actions of a rendered page: check, edit and delete.
import { S } from '../model/store.js';
import { itemDialog } from '../edit/dialog.js';
import { toggleDone, delItem } from '../edit/actions.js';

const ACTS = '[data-done],[data-edit],[data-del]';

/**
 * Wires the row actions of a freshly rendered page wrapper with one listener
 * instead of one handler per element: a long list has thousands of them.
 * It listens in the capture phase, so it acts before anything inside the
 * wrapper sees the click. For the element of the innermost action hit:
 * `data-done` and `data-edit` act and the click goes no further (a calendar
 * event never reaches its day cell); `data-del` acts and lets the click go on.
 */
export function bindRows(page) {
  page.addEventListener('click', (e) => {
    const el = e.target.closest(ACTS);
    if (!el || !page.contains(el)) return;
    const { done, edit, del } = el.dataset;
    if (done !== undefined) {
      e.stopPropagation();
      toggleDone(done);
    } else if (edit !== undefined) {
      e.stopPropagation();
      const it = S.items.find((x) => x.id === edit);
      if (it) itemDialog(it);
    } else {
      delItem(del);
    }
  }, true);
}
