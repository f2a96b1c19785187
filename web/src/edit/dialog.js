// The edit dialog: creates a deadline or edits one.
import { S, save } from '../model/store.js';
import { ARTEN } from '../model/constants.js';
import { addDays, diff, short, today } from '../model/dates.js';
import { esc } from '../model/text.js';
import { addItem, editItem } from '../model/ops.js';
import { clients } from '../model/clients.js';
import { dialog } from '../frame/dialog.js';
import { $, $$ } from '../frame/dom.js';
import { I } from '../frame/icons.js';
import { toast, WRITE_FAILED } from '../frame/toast.js';
import { render } from '../frame/nav.js';
import { delItem } from './actions.js';

const QUICK = [[0, 'Heute'], [1, 'Morgen'], [3, 'In 3 Tagen'], [7, 'In 1 Woche'], [14, 'In 2 Wochen']];
const REPEAT = [['none', 'Nie'], ['week', 'Jede Woche'], ['month', 'Jeden Monat']];
const DATE_RE = /^\d{4}-\d{2}-\d{2}$/;
const TIME_RE = /^\d{2}:\d{2}$/;

/** What a new deadline reports, by how far its due day lies ahead. */
export function createdText(due) {
  const n = diff(due);
  if (n < 0) return 'Angelegt – ist schon überfällig!';
  if (n === 0) return 'Angelegt – heute fällig';
  return 'Angelegt · ' + short(due);
}

function markup(it, day) {
  const v = it
    ? { title: it.title, kunde: it.kunde, art: it.art, due: it.due, time: it.time || '', note: it.note || '', repeat: it.repeat || 'none' }
    : { title: '', kunde: '', art: 'Abgabe', due: day || addDays(today(), 3), time: '', note: '', repeat: 'none' };
  const field = (cap, inner) => `<label class="f"><span>${cap}</span>${inner}</label>`;
  const chips = ARTEN.map((a) => `<button class="chip${a === v.art ? ' on' : ''}" data-a="${a}">${a}</button>`).join('');
  const quick = QUICK.map(([n, l]) => `<button class="chip" data-n="${n}">${l}</button>`).join('');
  const reps = REPEAT.map(([r, l]) => `<option value="${r}"${r === v.repeat ? ' selected' : ''}>${l}</option>`).join('');
  const kl = clients().map((k) => `<option value="${esc(k)}"></option>`).join('');
  const due = DATE_RE.test(v.due || '') ? v.due : '';
  const time = TIME_RE.test(v.time) ? v.time : '';
  return `<div class="hd">${it ? 'Frist bearbeiten' : 'Neue Frist'}</div><div class="bd">`
    + field('Was ist fällig?', `<input id="dT" class="in" value="${esc(v.title)}" placeholder="z. B. Imagefilm – Rohschnitt abgeben">`)
    + field('Kunde', `<input id="dK" class="in" value="${esc(v.kunde)}" placeholder="z. B. Musterkunde GmbH" list="kl"><datalist id="kl">${kl}</datalist>`)
    + `<div class="f"><span>Art</span><div id="dA" class="chips">${chips}</div></div>`
    + `<div class="two">${field('Datum', `<input id="dD" class="in" type="date" value="${esc(due)}">`)}`
    + `${field('Uhrzeit (optional)', `<input id="dU" class="in" type="time" value="${esc(time)}">`)}</div>`
    + `<div id="dQ" class="chips">${quick}</div>`
    + field('Wiederholen', `<select id="dR" class="in">${reps}</select>`)
    + field('Notiz (optional)', `<textarea id="dN" class="in" placeholder="z. B. Musik noch freigeben lassen">${esc(v.note)}</textarea>`)
    + '<div id="dE" class="err"></div></div><div class="ft">'
    + (it ? `<button id="dDel" class="ib del l" title="Löschen">${I.del}</button>` : '')
    + '<button class="btn" data-x>Abbrechen</button>'
    + `<button id="dS" class="mbtn" style="height:34px;border-radius:999px;padding:0 18px;font-size:12.5px">${it ? 'Speichern' : 'Frist anlegen'}</button></div>`;
}

/** Opens the edit dialog: for the deadline it, or for a new one (due on day when given). */
export function itemDialog(it, day) {
  const id = it ? it.id : null;
  let art = (it ? it.art : 'Abgabe') || 'Abgabe';
  dialog(markup(it, day), (ov, close) => {
    const q = (sel) => $(sel, ov);
    const err = (msg) => {
      q('#dE').textContent = msg;
    };
    for (const c of $$('#dA .chip', ov)) {
      c.onclick = () => {
        art = c.dataset.a;
        for (const o of $$('#dA .chip', ov)) o.classList.toggle('on', o === c);
      };
    }
    for (const c of $$('#dQ .chip', ov)) c.onclick = () => { q('#dD').value = addDays(today(), +c.dataset.n); };
    q('[data-x]').onclick = close;
    if (id !== null) {
      q('#dDel').onclick = () => {
        close();
        delItem(id);
      };
    }
    const submit = () => {
      const title = q('#dT').value.trim();
      const due = q('#dD').value;
      if (!title) {
        err('Bitte eintragen, was fällig ist.');
        q('#dT').focus();
        return;
      }
      if (!DATE_RE.test(due)) {
        err('Bitte ein Datum wählen.');
        return;
      }
      const f = { title, kunde: q('#dK').value.trim(), art, due, time: q('#dU').value, note: q('#dN').value.trim(), repeat: q('#dR').value };
      if (id !== null) {
        // the deadline may have gone meanwhile (deleted, or the undo of the completion that made it)
        if (!editItem(S, id, f)) {
          err('Diese Frist gibt es nicht mehr – nichts gespeichert.');
          return;
        }
      } else {
        addItem(S, f);
      }
      const stored = save(true);
      close();
      render();
      // an edit whose write failed must not claim it was saved
      toast(id === null ? createdText(due) : stored ? 'Gespeichert' : WRITE_FAILED);
    };
    q('#dS').onclick = submit;
    q('#dT').addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        submit();
      }
    });
    setTimeout(() => q('#dT').focus(), 40);
  });
}
