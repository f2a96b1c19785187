// The header read-out, the navigation badge and the document title.
import { counts } from '../model/levels.js';
import { $ } from './dom.js';

const part = (l, n, word, pulse) =>
  `<span><i class="lamp ${l}${pulse ? ' pulse' : ''}"></i>${n}<em class="txt" style="font-style:normal"> ${word}</em></span>`;

export function updStatus() {
  const c = counts();
  $('#barStat').innerHTML = part('r', c.r, 'rot', c.r > 0) + part('y', c.y, 'gelb') + part('g', c.g, 'grün');
  const cnt = $('#navCnt');
  cnt.textContent = c.r;
  cnt.hidden = c.r === 0;
  document.title = (c.r > 0 ? `(${c.r}) ` : '') + 'Ombrel Ruduziraz';
}
