// Completion, re-opening and deletion of a deadline, each stored at once,
// rendered, and (but for re-opening) told in a toast with undo.
import { S, save } from '../model/store.js';
import { short } from '../model/dates.js';
import { toggle, undoToggle, removeItem, restoreItem } from '../model/ops.js';
import { toast } from '../frame/toast.js';
import { render } from '../frame/nav.js';

const commit = () => {
  save(true);
  render();
};

export function toggleDone(id) {
  const r = toggle(S, id);
  if (!r) return;
  commit();
  if (!r.done) return;
  toast(r.succ ? 'Erledigt · nächste am ' + short(r.succ.due) : 'Erledigt ✓', () => {
    undoToggle(S, r);
    commit();
  });
}

export function delItem(id) {
  const r = removeItem(S, id);
  if (!r) return;
  commit();
  toast('Gelöscht: ' + r.it.title, () => {
    restoreItem(S, r);
    commit();
  });
}
