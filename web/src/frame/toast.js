// The toast at the bottom: a short message, optionally with an undo button;
// and warnings, which join the toast of the action that raised them.
import { $ } from './dom.js';

/** Told when the document could not be stored. */
export const WRITE_FAILED = 'Speichern nicht möglich – Änderungen gehen beim Schließen verloren.';

let toastT = null;
let warning = null;

export function toast(msg, undo) {
  const el = $('#toast');
  const btn = $('button', el);
  // a warning raised while this action ran rides along, so the action's undo stays reachable
  $('span', el).textContent = warning && warning !== msg ? `${msg} · ${warning}` : msg;
  warning = null;
  btn.hidden = !undo;
  el.classList.toggle('act', !!undo);
  btn.onclick = () => {
    el.classList.remove('on');
    if (undo) undo();
  };
  el.classList.add('on');
  clearTimeout(toastT);
  toastT = setTimeout(() => el.classList.remove('on'), undo ? 4500 : 2200);
}

/** A warning: joins the toast that the running action shows, or shows alone after it. */
export function warn(msg) {
  warning = msg;
  queueMicrotask(() => {
    const w = warning;
    warning = null;
    if (w) toast(w);
  });
}
