// A plain page for pages that are still to come: a heading, the "Neue Frist"
// button and the given deadlines as rows.
import { I } from '../frame/icons.js';
import { itemHTML } from '../rows/row.js';

export function placeholder(title, list) {
  const rows = list && list.length
    ? list.map((it) => itemHTML(it)).join('')
    : '<div class="empty">Keine Fristen.</div>';
  return `<div class="ph"><div class="t"><h1>${title}</h1></div><button id="add" class="mbtn">${I.plus}Neue Frist</button></div>`
    + `<div class="card">${list ? rows : '<div class="empty">Diese Seite folgt.</div>'}</div>`;
}
