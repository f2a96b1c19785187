// The toast at the bottom: a short message, optionally with an undo button.
import { $ } from './dom.js';

let toastT = null;

export function toast(msg, undo) {
  const el = $('#toast');
  const btn = $('button', el);
  $('span', el).textContent = msg;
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
