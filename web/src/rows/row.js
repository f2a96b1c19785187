// A deadline as a row, and a titled card of rows.
import { lvl, when } from '../model/levels.js';
import { diff } from '../model/dates.js';
import { esc } from '../model/text.js';
import { repeats } from '../model/ops.js';
import { I } from '../frame/icons.js';

/** One row; compact (the daily briefing) leaves out the edit and delete buttons. */
export function itemHTML(it, compact) {
  const n = diff(it.due);
  const l = lvl(it, n);
  const w = when(it, n);
  const id = esc(it.id);
  const rep = repeats(it)
    ? `<span class="rep" title="${it.repeat === 'week' ? 'Wöchentlich' : 'Monatlich'}">${I.rep}</span>`
    : '';
  const note = it.note ? ' · ' + esc(it.note) : '';
  const acts = compact
    ? ''
    : `<div class="acts"><button class="ib" data-edit="${id}" title="Bearbeiten">${I.edit}</button>`
      + `<button class="ib del" data-del="${id}" title="Löschen">${I.del}</button></div>`;
  return `<div class="it ${l}${compact ? ' cp' : ''}">`
    + `<button class="ck" data-done="${id}" title="${l === 'd' ? 'Wieder öffnen' : 'Erledigt'}">${I.ck}</button>`
    + `<div class="mn" data-edit="${id}"><b>${esc(it.title)}</b><small>`
    + `<span class="tag">${esc(it.art || 'Abgabe')}</span><i>${esc(it.kunde || 'Ohne Kunde')}</i>${rep}${note}</small></div>`
    + `<div class="wh"><b>${esc(w.b)}</b><small>${esc(w.s)}</small></div>${acts}</div>`;
}

/** Full rows, one after another. Built by appending: joining the rows of a
 *  long list as an array costs several times as much. */
function rowsHTML(list) {
  let html = '';
  for (const it of list) html += itemHTML(it);
  return html;
}

/** A card of full rows under a head with title and number; "" for an empty list. */
export function section(cls, title, list, extra) {
  if (!list.length) return '';
  return `<div class="card sec"><div class="ch ${cls}"><span class="k">${title}</span><span class="n">${list.length}</span>${extra || ''}</div>`
    + rowsHTML(list) + '</div>';
}
