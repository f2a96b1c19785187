// The page registry: each page, by its name, gives its markup (html) and may
// bind its own elements after each render (bind, given the page area) and set
// itself up once at start (init). The shared wiring (#add, data-go and the
// row actions) is the view switcher's (app/view.js).
import { pToday, bindToday } from './today.js';
import { pAll, bindAll } from './all.js';
import { pCal, bindCal } from './calendar.js';
import { pSettings, bindSettings, initSettings } from './settings.js';

export const PAGES = {
  heute: { html: pToday, bind: bindToday },
  alle: { html: pAll, bind: bindAll },
  kalender: { html: pCal, bind: bindCal },
  einstellungen: { html: pSettings, bind: bindSettings, init: initSettings },
};
