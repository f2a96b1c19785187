// The daily briefing: greeting, summary, the three counts and the red and
// yellow deadlines as compact rows. By itself at most once a day; forced from
// the settings page.
import { S, save } from '../model/store.js';
import { long, today } from '../model/dates.js';
import { counts, lvl, open } from '../model/levels.js';
import { $, $$ } from '../frame/dom.js';
import { dialog } from '../frame/dialog.js';
import { go } from '../frame/nav.js';
import { itemHTML } from '../rows/row.js';
import { toggleDone } from '../edit/actions.js';
import { itemDialog } from '../edit/dialog.js';
import { greeting, summary } from './today.js';

/** Compact rows in the briefing at most. */
const LIST_MAX = 7;

/** The deadlines the briefing lists: the red and yellow ones, in due order. */
export const briefList = () => open().filter((it) => lvl(it) !== 'g');

/** Whether a briefing that is not forced is due now. */
export const briefDue = () => !!S.settings.brief && S.settings.briefDay !== today() && S.items.length > 0;

function markup() {
  const c = counts();
  const list = briefList();
  const box = (l, word, n) => `<div class="${l}"><span><i class="lamp ${l}"></i>${word}</span><b>${n}</b></div>`;
  const rows = list.length
    ? '<div class="lst">' + list.slice(0, LIST_MAX).map((it) => itemHTML(it, true)).join('')
      + (list.length > LIST_MAX ? `<div class="empty" style="padding:8px">+ ${list.length - LIST_MAX} weitere</div>` : '')
      + '</div>'
    : '<div class="ok">Heute brennt nichts. Alles im grünen Bereich.</div>';
  return '<div class="top"><small>DEINE TAGESÜBERSICHT</small>'
    + `<h2>${greeting()}</h2><p>${long(today())} · ${summary(c)}</p></div>`
    + `<div class="lamps">${box('r', 'Rot', c.r)}${box('y', 'Gelb', c.y)}${box('g', 'Grün', c.g)}</div>`
    + rows
    + `<div class="ft"><button class="mbtn" data-x>Los geht's</button></div>`;
}

/** Opens the briefing when it is due; force skips the switch, the once-a-day rule and the need for a deadline. */
export function briefing(force) {
  if ($('.brief')) return;
  if (!force && !briefDue()) return;
  S.settings.briefDay = today();
  save(false);
  dialog(markup(), (ov, close) => {
    $('[data-x]', ov).onclick = () => {
      close();
      go('heute');
    };
    for (const el of $$('[data-done]', ov)) {
      el.onclick = (e) => {
        e.stopPropagation();
        close();
        toggleDone(el.dataset.done);
      };
    }
    for (const el of $$('[data-edit]', ov)) {
      el.onclick = () => {
        const it = S.items.find((x) => x.id === el.dataset.edit);
        close();
        if (it) itemDialog(it);
      };
    }
  }, 'brief');
}
