// Changes to deadlines that every page shares: create, edit, complete with a
// weekly or monthly successor, undo, delete and restore. Pure record work on a
// document; storing, rendering and telling the user belong to the callers.
import { addDays, addMonths, isKey } from './dates.js';
import { isDone } from './levels.js';
import { uid } from './text.js';

/** The fields that the edit dialog writes, in the order of a new deadline. */
export const FIELDS = ['title', 'kunde', 'art', 'due', 'time', 'note', 'repeat'];

export const repeats = (it) => !!it.repeat && it.repeat !== 'none';

export const find = (doc, id) => doc.items.find((it) => it.id === id);

/** Due date of a repeating deadline's successor: 7 days later, or one month later (clamped). */
export const nextDue = (it) => (it.repeat === 'week' ? addDays(it.due, 7) : addMonths(it.due, 1));

export function addItem(doc, f, now = Date.now()) {
  const it = { id: uid() };
  for (const k of FIELDS) it[k] = f[k];
  Object.assign(it, { done: false, doneAt: 0, created: now });
  doc.items.push(it);
  return it;
}

/** Writes the dialog's fields into the deadline with that id; null when it is gone. */
export function editItem(doc, id, f) {
  const it = find(doc, id);
  if (!it) return null;
  for (const k of FIELDS) it[k] = f[k];
  return it;
}

/**
 * Completes or reopens the deadline with that id.
 * Returns null when there is none, else { it, done, succ }: succ is the successor
 * that this completion made (a repeating deadline without one so far), or null.
 */
export function toggle(doc, id, now = Date.now()) {
  const it = find(doc, id);
  if (!it) return null;
  const done = !isDone(it);
  it.done = done;
  it.doneAt = done ? now : 0;
  let succ = null;
  // a deadline without a valid due date has no date to repeat from
  if (done && repeats(it) && !it.spawned && isKey(it.due)) {
    succ = { ...it, id: uid(), done: false, doneAt: 0, due: nextDue(it), created: now, spawned: false };
    it.spawned = succ.id;
    doc.items.push(succ);
  }
  return { it, done, succ };
}

/** Takes back a completion made by toggle: the deadline is open, its new successor gone. */
export function undoToggle(doc, { it, succ }) {
  it.done = false;
  it.doneAt = 0;
  if (succ) {
    const i = doc.items.findIndex((x) => x.id === succ.id);
    if (i >= 0) doc.items.splice(i, 1);
    it.spawned = false;
  }
}

/** Removes the deadline with that id; returns { it, pos } or null. */
export function removeItem(doc, id) {
  const pos = doc.items.findIndex((it) => it.id === id);
  if (pos < 0) return null;
  const [it] = doc.items.splice(pos, 1);
  return { it, pos };
}

/** Puts a removed deadline back at its place, or at the end when the list became shorter. */
export function restoreItem(doc, { it, pos }) {
  doc.items.splice(Math.min(pos, doc.items.length), 0, it);
}
