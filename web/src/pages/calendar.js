// The calendar page: one month, Monday first, up to three deadlines a day.
// A click on a day creates a deadline on it; a click on a deadline edits it.
import { S } from '../model/store.js';
import { MON } from '../model/constants.js';
import { dOf, today } from '../model/dates.js';
import { bySortKey, isDone, lvl } from '../model/levels.js';
import { esc } from '../model/text.js';
import { I } from '../frame/icons.js';
import { $, $$ } from '../frame/dom.js';
import { render } from '../frame/nav.js';
import { ui } from './ui.js';
import { itemDialog } from '../edit/dialog.js';

const EV_MAX = 3;
const WEEKDAYS = ['Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa', 'So'];

/**
 * The days of the grid of month m (0 to 11) of year y: from the Monday on or
 * before the 1st, five weeks always, a sixth only as far as the month's last day.
 * Each is { key, day, out } (out: outside the month).
 */
export function calCells(y, m) {
  const off = (new Date(y, m, 1, 12).getDay() + 6) % 7;
  const cells = [];
  for (let k = 0; k < 42; k++) {
    const d = new Date(y, m, 1 - off + k, 12); // noon: a daylight-saving change never shifts the day
    const out = d.getMonth() !== m;
    if (k >= 35 && out) break;
    cells.push({ key: dOf(d), day: d.getDate(), out });
  }
  return cells;
}

/** The month after (step 1) or before (step -1) { y, m }, across year ends. */
export function stepMonth({ y, m }, step) {
  const n = y * 12 + m + step;
  return { y: Math.floor(n / 12), m: ((n % 12) + 12) % 12 };
}

/** The deadlines by due key, each day's open ones first, then done ones, each in due order. */
function byDay() {
  const map = new Map();
  for (const it of S.items) {
    const l = map.get(it.due);
    if (l) l.push(it);
    else map.set(it.due, [it]);
  }
  const order = (a, b) => isDone(a) - isDone(b) || bySortKey(a, b);
  for (const l of map.values()) l.sort(order);
  return map;
}

function eventHTML(it) {
  const tip = it.title + (it.kunde ? ' · ' + it.kunde : '');
  return `<div class="ev ${lvl(it)}" data-edit="${esc(it.id)}" title="${esc(tip)}">${it.time ? esc(it.time) + ' ' : ''}${esc(it.title)}</div>`;
}

function cellHTML(c, items, now) {
  const evs = items ? items.slice(0, EV_MAX).map(eventHTML).join('') : '';
  const more = items && items.length > EV_MAX ? `<span class="more">+${items.length - EV_MAX} weitere</span>` : '';
  return `<div class="dc${c.out ? ' out' : ''}${c.key === now ? ' today' : ''}" data-day="${c.key}"><span class="dn">${c.day}</span>${evs}${more}</div>`;
}

export function pCal() {
  if (!ui.ym) {
    const d = new Date();
    ui.ym = { y: d.getFullYear(), m: d.getMonth() };
  }
  const { y, m } = ui.ym;
  const days = byDay();
  const now = today();
  const cells = calCells(y, m).map((c) => cellHTML(c, days.get(c.key), now)).join('');
  return '<div class="ph"><div class="t"><small>Klick auf einen Tag legt dort eine Frist an</small><h1>kalender</h1></div>'
    + `<div class="mnav"><button id="mPrev" class="ib" title="Vormonat">${I.left}</button><b>${MON[m]} ${y}</b>`
    + `<button id="mNext" class="ib" title="Nächster Monat">${I.right}</button></div>`
    + '<button id="mToday" class="btn">Heute</button></div>'
    + `<div class="card"><div class="cal">${WEEKDAYS.map((w) => `<div class="wd">${w}</div>`).join('')}${cells}</div></div>`;
}

export function bindCal(main) {
  const move = (step) => () => {
    ui.ym = step ? stepMonth(ui.ym, step) : null;
    render();
  };
  $('#mPrev', main).onclick = move(-1);
  $('#mNext', main).onclick = move(1);
  $('#mToday', main).onclick = move(0);
  for (const el of $$('[data-day]', main)) el.onclick = () => itemDialog(undefined, el.dataset.day);
}
