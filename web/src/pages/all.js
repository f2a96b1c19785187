// The all-deadlines page: status, client and search filters over every
// deadline, in due order under month headings (under the done filter, latest
// first).
import { S } from '../model/store.js';
import { MON } from '../model/constants.js';
import { dateOf } from '../model/dates.js';
import { isDone, sortByKey } from '../model/levels.js';
import { clients } from '../model/clients.js';
import { esc } from '../model/text.js';
import { I } from '../frame/icons.js';
import { $, $$ } from '../frame/dom.js';
import { render } from '../frame/nav.js';
import { ui } from './ui.js';
import { itemHTML } from '../rows/row.js';

const STATUS = [['offen', 'Offen'], ['erledigt', 'Erledigt'], ['alle', 'Alle']];

const searchText = (it) => `${it.title ?? ''} ${it.kunde ?? ''} ${it.note ?? ''} ${it.art ?? ''}`.toLowerCase();

/** The deadlines that pass the filters f ({ st, q, kunde }), in the order the page lists them. */
export function filtered(items, f) {
  const q = f.q.trim().toLowerCase();
  const list = items.filter((it) =>
    (f.st === 'alle' || isDone(it) === (f.st === 'erledigt'))
    && (!f.kunde || it.kunde === f.kunde)
    && (!q || searchText(it).includes(q)));
  const sorted = sortByKey(list);
  if (f.st === 'erledigt') sorted.reverse();
  return sorted;
}

/** "Dezember 2026"; a deadline without a real due date is listed under "Ohne Datum". */
export function monthLabel(due) {
  const t = dateOf(due);
  return Number.isNaN(t.getTime()) ? 'Ohne Datum' : `${MON[t.getMonth()]} ${t.getFullYear()}`;
}

function listHTML(list) {
  let last = null;
  let html = '';
  for (const it of list) {
    const m = monthLabel(it.due);
    if (m !== last) html += `<div class="mh">${m}</div>`;
    last = m;
    html += itemHTML(it);
  }
  return html;
}

export function pAll() {
  const ks = clients();
  // a client that no deadline has any more would leave the list empty with no way to see why
  if (ui.kunde && !ks.includes(ui.kunde)) ui.kunde = '';
  const list = filtered(S.items, ui);
  const done = S.items.filter(isDone).length;
  const q = ui.q.trim();
  const empty = q || ui.kunde ? 'Nichts gefunden.' : ui.st === 'erledigt' ? 'Noch nichts erledigt.' : 'Keine offenen Fristen.';
  const seg = STATUS.map(([v, l]) => `<button data-v="${v}"${v === ui.st ? ' class="on"' : ''}>${l}</button>`).join('');
  const opts = ks.map((k) => `<option value="${esc(k)}"${k === ui.kunde ? ' selected' : ''}>${esc(k)}</option>`).join('');
  return `<div class="ph"><div class="t"><small>${S.items.length - done} offen · ${done} erledigt</small><h1>alle fristen</h1></div>`
    + `<button id="add" class="mbtn">${I.plus}Neue Frist</button></div>`
    + `<div class="filters"><div id="stSeg" class="seg">${seg}</div>`
    + `<select id="kf" class="in"><option value="">Alle Kunden</option>${opts}</select>`
    + `<input id="q" class="in q" placeholder="Suchen …" value="${esc(ui.q)}"></div>`
    + `<div class="card">${list.length ? listHTML(list) : `<div class="empty">${empty}</div>`}</div>`;
}

export function bindAll(main) {
  for (const b of $$('#stSeg button', main)) {
    b.onclick = () => {
      ui.st = b.dataset.v;
      render();
    };
  }
  $('#kf', main).onchange = (e) => {
    ui.kunde = e.target.value;
    render();
  };
  $('#q', main).oninput = (e) => {
    ui.q = e.target.value;
    const pos = e.target.selectionStart;
    render();
    const q = $('#q');
    q.focus();
    q.setSelectionRange(pos, pos);
  };
}
