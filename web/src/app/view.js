// The page shown, the switch between pages and the render-and-wire cycle.
import { S, save } from '../model/store.js';
import { $, $$ } from '../frame/dom.js';
import { PAGES } from '../pages/index.js';
import { bindRows } from '../rows/bind.js';
import { itemDialog } from '../edit/dialog.js';
import { applyMagic } from '../effects/magic.js';

let view = 'heute';

export function go(p) {
  view = p;
  S.settings.view = p;
  save(false);
  for (const b of $$('#nav [data-p]')) b.classList.toggle('on', b.dataset.p === p);
  // to the top before the new content exists: the old page's layout is still clean,
  // so moving the scroll position forces no layout of the new one
  $('#main').scrollTop = 0;
  render();
}

export function render() {
  const main = $('#main');
  main.innerHTML = `<div class="page">${PAGES[view].html()}</div>`;
  bindPage(main);
  applyMagic();
}

/** Attaches the handlers of the freshly rendered page: the shared ones, then the page's own. */
function bindPage(main) {
  const add = $('#add');
  if (add) add.onclick = () => itemDialog();
  for (const el of $$('[data-go]', main)) el.onclick = () => go(el.dataset.go);
  bindRows(main.firstElementChild);
  PAGES[view].bind?.(main);
}
