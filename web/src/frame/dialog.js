// Modal dialogs and the confirmation box. Dialogs stack: Escape closes only
// the topmost one, so a half-filled dialog under another one is never lost.
import { esc } from '../model/text.js';
import { $ } from './dom.js';
import { applyMagic } from '../effects/magic.js';

const stack = [];

/** True while any dialog is open. */
export const anyDialog = () => stack.length > 0;

// One listener for all dialogs: Escape goes to the newest open dialog only.
function onKey(e) {
  if (e.key !== 'Escape' || !stack.length) return;
  e.preventDefault();
  stack[stack.length - 1].close();
}

/**
 * Opens a dialog holding html; onMount(overlay, close) binds its controls.
 * cls: an extra class of the box. Returns the close action.
 */
export function dialog(html, onMount, cls) {
  const ov = document.createElement('div');
  ov.className = 'ov';
  ov.innerHTML = `<div class="dlg${cls ? ' ' + cls : ''}">${html}</div>`;
  const entry = { ov, close };
  let closed = false;
  function close() {
    if (closed) return;
    closed = true;
    ov.remove();
    stack.splice(stack.indexOf(entry), 1);
    if (!stack.length) document.removeEventListener('keydown', onKey);
  }
  // only a press that begins on the backdrop itself closes
  ov.addEventListener('mousedown', (e) => {
    if (e.target === ov) close();
  });
  if (!stack.length) document.addEventListener('keydown', onKey);
  stack.push(entry);
  document.body.appendChild(ov);
  if (onMount) onMount(ov, close);
  applyMagic();
  return close;
}

export function confirmBox(title, text, okText, ok) {
  dialog(
    `<div class="hd">${esc(title)}</div><div class="bd"><div class="muted">${esc(text)}</div></div>`
      + `<div class="ft"><button class="btn" data-x>Abbrechen</button><button class="btn w" data-ok>${esc(okText)}</button></div>`,
    (ov, close) => {
      $('[data-x]', ov).onclick = close;
      $('[data-ok]', ov).onclick = () => {
        close();
        ok();
      };
    },
  );
}
