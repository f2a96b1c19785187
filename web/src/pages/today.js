// The today page: greeting, summary, the three lamp cards and the sections of
// overdue, due-today, soon and later deadlines.
import { S } from '../model/store.js';
import { diff, long, today } from '../model/dates.js';
import { counts, lvl, open, warnDays } from '../model/levels.js';
import { I } from '../frame/icons.js';
import { $, $$ } from '../frame/dom.js';
import { toast } from '../frame/toast.js';
import { section } from '../rows/row.js';

/** Rows of the later section at most; the rest are on the all-deadlines page. */
const LATER_MAX = 6;

export function greeting() {
  const h = new Date().getHours();
  return h < 11 ? 'guten morgen' : h < 18 ? 'hallo' : 'guten abend';
}

/** The one-sentence summary of the lamp counts c. */
export function summary(c) {
  if (!S.items.length) return 'Noch keine Fristen eingetragen. Leg die erste an – dauert zehn Sekunden.';
  if (!c.r && !c.y) return 'Alles im grünen Bereich. Heute brennt nichts.';
  const parts = [];
  const now = c.r - c.over;
  if (c.over) parts.push(c.over === 1 ? '1 Frist ist überfällig' : `${c.over} Fristen sind überfällig`);
  if (now) parts.push(now === 1 ? '1 ist heute fällig' : `${now} sind heute fällig`);
  if (c.y) parts.push(c.y === 1 ? '1 kommt in den nächsten Tagen' : `${c.y} kommen in den nächsten Tagen`);
  return parts.join(', ') + '.';
}

/** The open deadlines, in due order, by section: over, now (today), soon (yellow), later (green). */
export function todaySections() {
  const s = { over: [], now: [], soon: [], later: [] };
  for (const it of open()) {
    const n = diff(it.due);
    if (n < 0) s.over.push(it);
    else if (n === 0) s.now.push(it);
    else if (lvl(it) === 'y') s.soon.push(it);
    else s.later.push(it);
  }
  return s;
}

function lampCard(l, n, label, expl) {
  return `<div class="card ac ${l}${n ? '' : ' zero'}" data-filter="${l}">`
    + `<div class="l"><i class="lamp ${l}"></i>${label}</div><div class="v">${n}</div><div class="s">${expl}</div></div>`;
}

export function pToday() {
  const c = counts();
  const w = warnDays();
  const s = todaySections();
  const more = s.later.length > LATER_MAX
    ? `<span class="rt"><button class="btn ghost" data-go="alle">Alle ${s.later.length} ansehen</button></span>`
    : '';
  const none = c.r + c.y + c.g === 0
    ? `<div class="card"><div class="empty">${S.items.length
      ? 'Alles erledigt. Stark.'
      : 'Noch keine Fristen. Leg deine erste Abgabe an – z. B. „Imagefilm Musterkunde – Rohschnitt“.'}</div></div>`
    : '';
  return `<div class="hello"><div class="t"><small>${long(today())}</small><h1>${greeting()}</h1><p>${summary(c)}</p></div>`
    + `<button id="add" class="mbtn">${I.plus}Neue Frist</button></div>`
    + '<div class="grid amp">'
    + lampCard('r', c.r, 'Rot · jetzt handeln', 'Überfällig oder heute fällig')
    + lampCard('y', c.y, 'Gelb · bald', `In den nächsten ${w} Tagen`)
    + lampCard('g', c.g, 'Grün · entspannt', `Später als ${w} Tage`)
    + '</div>'
    + section('r', 'Überfällig', s.over)
    + section('r', 'Heute', s.now)
    + section('y', 'Bald fällig', s.soon)
    + section('g', 'Danach', s.later.slice(0, LATER_MAX), more)
    + none;
}

const NOTHING = { r: 'Nichts Rotes – sehr gut.', y: 'Nichts Gelbes in Sicht.', g: 'Keine späteren Fristen.' };

export function bindToday(main) {
  for (const card of $$('[data-filter]', main)) {
    card.onclick = () => {
      const f = card.dataset.filter;
      const head = $(`.ch.${f}`, main);
      if (head) head.closest('.sec').scrollIntoView({ behavior: 'smooth', block: 'start' });
      else toast(NOTHING[f]);
    };
  }
}
