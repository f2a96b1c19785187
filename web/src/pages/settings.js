// The settings page: warning window, daily briefing, the data files (calendar
// export, backup and its import), the clean-up of old done deadlines, and
// the card about the application.
import { S, save } from '../model/store.js';
import { APP, VERSION } from '../model/constants.js';
import { diff, today } from '../model/dates.js';
import { isDone, open } from '../model/levels.js';
import { esc } from '../model/text.js';
import { I } from '../frame/icons.js';
import { $, $$ } from '../frame/dom.js';
import { confirmBox } from '../frame/dialog.js';
import { toast } from '../frame/toast.js';
import { render } from '../frame/nav.js';
import { backupName, backupText, readBackup, applyBackup } from '../files/backup.js';
import { icsName, icsText, stampOf, exportable } from '../files/ical.js';
import { saveFile } from '../files/download.js';
import { briefing } from './briefing.js';

const WARN = [1, 2, 3, 5, 7, 14];
const NOT_BACKUP = 'Das ist keine Ombrel-Ruduziraz-Sicherung.';
/** Done deadlines due more than this many days ago are cleaned up. */
const CLEAN_AGE = 30;

const days = (n) => (n === 1 ? '1 Tag' : `${n} Tage`);

/** The done deadlines due 31 or more days before today (none without a real due date). */
export const oldDone = (items) => items.filter((it) => isDone(it) && diff(it.due) < -CLEAN_AGE);

/** The maker's web site: the address of the brand link in the header. */
function site() {
  const a = typeof document === 'undefined' ? null : document.querySelector('a.brand');
  const href = a ? a.getAttribute('href') : '';
  let host = '';
  try {
    host = new URL(href).host;
  } catch { /* no link: the card shows no address */ }
  return { href, host };
}

const row = (label, desc, controls = '') =>
  `<div class="srow"><div class="d">${label}<small>${desc}</small></div>${controls}</div>`;
const card = (name, body) => `<div class="card"><div class="ch"><span class="k">${name}</span></div>${body}</div>`;

export function pSettings() {
  const warn = Number(S.settings.warn);
  const seg = WARN.map((v) => `<button data-v="${v}"${v === warn ? ' class="on"' : ''}>${days(v)}</button>`).join('');
  const web = site();
  return `<div class="ph"><div class="t"><small>${APP} ${VERSION}</small><h1>einstellungen</h1></div></div>`
    + '<div class="set">'
    + card('Ampel',
      row('Gelb ab', 'So viele Tage vorher springt eine Frist auf Gelb')
      + `<div id="wSeg" class="seg" style="margin:0 0 10px">${seg}</div>`
      + row('Tagesübersicht beim Öffnen', 'Einmal am Tag: was ist rot, was ist gelb',
        `<button id="swBrief" class="sw${S.settings.brief ? ' on' : ''}" aria-label="Tagesübersicht"></button>`)
      + row('Übersicht jetzt zeigen', 'Die Tagesübersicht von heute nochmal öffnen', '<button id="showBrief" class="btn">Zeigen</button>'))
    + card('Daten',
      row('Apple Kalender', 'Alle offenen Fristen als .ics – mit Erinnerung einen Tag vorher',
        `<button id="bIcs" class="btn">${I.cal}Exportieren</button>`)
      + row('Sicherung', 'Alle Fristen als Datei sichern oder laden',
        `<button id="bExp" class="btn">${I.dl}Sichern</button><button id="bImp" class="btn ghost">Laden</button>`)
      + row('Erledigte aufräumen', 'Erledigte Fristen, die älter als 30 Tage sind, entfernen',
        '<button id="bClean" class="btn ghost">Aufräumen</button>'))
    + card('Über', row(APP, `Version ${VERSION}`,
      `<a class="btn" href="${esc(web.href)}" target="_blank" rel="noopener" data-ext>${esc(web.host)}</a>`))
    + '</div>';
}

/** Downloads the iCalendar file of the open deadlines, or tells that there are none. */
export function exportICS() {
  const list = open().filter(exportable);
  if (!list.length) {
    toast('Keine offenen Fristen zum Exportieren.');
    return;
  }
  saveFile(icsName(today()), icsText(list, stampOf(Date.now())), 'text/calendar');
}

function cleanUp() {
  const old = oldDone(S.items);
  if (!old.length) {
    toast('Nichts zum Aufräumen.');
    return;
  }
  const n = old.length;
  confirmBox('Erledigte aufräumen?', `${n} erledigte Fristen (älter als 30 Tage) werden entfernt.`, 'Aufräumen', () => {
    const gone = new Set(old);
    S.items = S.items.filter((it) => !gone.has(it));
    save(true);
    render();
    toast(`${n} entfernt`);
  });
}

export function bindSettings(main) {
  for (const b of $$('#wSeg button', main)) {
    b.onclick = () => {
      const v = Number(b.dataset.v);
      S.settings.warn = v;
      save();
      render();
      toast(`Gelb ab ${v === 1 ? '1 Tag' : `${v} Tagen`} vorher`);
    };
  }
  const sw = $('#swBrief', main);
  sw.onclick = () => {
    S.settings.brief = !S.settings.brief;
    save();
    sw.classList.toggle('on', S.settings.brief);
  };
  $('#showBrief', main).onclick = () => briefing(true);
  $('#bIcs', main).onclick = exportICS;
  $('#bExp', main).onclick = () => saveFile(backupName(today()), backupText(S), 'application/json');
  $('#bImp', main).onclick = () => $('#impFile').click();
  $('#bClean', main).onclick = cleanUp;
}

/** Asks, then loads the backup file chosen in the file input. */
function onImport(e) {
  const input = e.target;
  const file = input.files && input.files[0];
  if (!file) return;
  const reading = file.text();
  input.value = ''; // the same file chosen again counts as a new choice
  reading.then((text) => {
    const b = readBackup(text);
    if (!b) {
      toast(NOT_BACKUP);
      return;
    }
    confirmBox('Sicherung laden?', `${b.items.length} Fristen ersetzen die aktuellen Daten.`, 'Laden', () => {
      applyBackup(S, b);
      save(true);
      render();
      toast('Sicherung geladen');
    });
  }, () => toast(NOT_BACKUP));
}

/** Bound once at start: the file input of the backup import. */
export function initSettings() {
  $('#impFile').onchange = onImport;
}
