// The start of the page: the page switch and the store's hooks put in place,
// load, first render, splash or briefing; and what runs for the page's whole
// life: navigation, shortcuts, the day-change poll, the return to the page and
// the save when it is left.
import { VIEWS } from '../model/constants.js';
import { S, load, save, flush, setHooks } from '../model/store.js';
import { today } from '../model/dates.js';
import { $, $$ } from '../frame/dom.js';
import { anyDialog } from '../frame/dialog.js';
import { toast, warn, WRITE_FAILED } from '../frame/toast.js';
import { updStatus } from '../frame/status.js';
import { setNavigation } from '../frame/nav.js';
import { go, render } from './view.js';
import { PAGES } from '../pages/index.js';
import { briefing } from '../pages/briefing.js';
import { itemDialog } from '../edit/dialog.js';
import { bindLogo } from '../effects/logo.js';

const DAMAGE_TEXT = {
  kept: 'Gespeicherte Daten waren unlesbar – eine Kopie ist aufbewahrt.',
  entries: 'Unlesbare Einträge übersprungen – eine Kopie ist aufbewahrt.',
  held: 'Gespeicherte Daten sind unlesbar – sie bleiben unverändert, bis du eine Frist änderst.',
};

let dayNow = today();
let notice = null; // a message about unreadable stored data, shown once the page is up

function onKey(e) {
  if (anyDialog() || !(e.ctrlKey || e.metaKey)) return;
  const i = ['1', '2', '3', '4'].indexOf(e.key);
  if (i >= 0) {
    e.preventDefault();
    go(VIEWS[i]);
  } else if (e.key === 'n' || e.key === 'N') {
    e.preventDefault();
    itemDialog();
  }
}

function newDayPoll() {
  if (today() === dayNow) return;
  dayNow = today();
  render();
  updStatus();
  briefing();
}

function onVisible() {
  if (document.hidden) return;
  updStatus();
  if (!anyDialog()) render();
  briefing();
}

function showApp() {
  if (S.settings.welcomed) {
    if (notice) toast(notice);
    setTimeout(() => briefing(), 350);
    return;
  }
  const sp = $('#splash');
  sp.hidden = false;
  const close = () => {
    if (sp.hidden) return;
    sp.classList.add('out');
    S.settings.welcomed = true;
    save(false);
    setTimeout(() => {
      sp.hidden = true;
      if (notice) toast(notice);
      notice = null;
    }, 500);
  };
  sp.addEventListener('click', close);
  setTimeout(close, 2900);
}

export async function start() {
  setNavigation({ go, render });
  setHooks({
    status: updStatus,
    writeFailed: () => warn(WRITE_FAILED),
    damaged: (reason, kept) => {
      notice = !kept ? DAMAGE_TEXT.held : reason === 'entries' ? DAMAGE_TEXT.entries : DAMAGE_TEXT.kept;
    },
  });
  for (const b of $$('#nav [data-p]')) b.onclick = () => go(b.dataset.p);
  $('#barStat').onclick = () => go('heute');
  for (const p of Object.values(PAGES)) p.init?.();
  bindLogo();
  document.addEventListener('keydown', onKey);
  setInterval(newDayPoll, 60000);
  document.addEventListener('visibilitychange', onVisible);
  window.addEventListener('pagehide', flush);

  await load();
  go(VIEWS.includes(S.settings.view) ? S.settings.view : 'heute');
  updStatus();
  showApp();
}
