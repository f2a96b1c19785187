// The fixed markup of the page around the pages: background glow, header,
// navigation, page area, splash, toast and the file input of the backup
// import. The build places it into the HTML template, so every element exists
// when the script runs.
import { NAV_ICONS } from './icons.js';
import { VERSION } from '../model/constants.js';
import { esc } from '../model/text.js';

export const NAV = [
  ['heute', 'Heute'],
  ['alle', 'Alle Fristen'],
  ['kalender', 'Kalender'],
  ['einstellungen', 'Einstellungen'],
];

/**
 * site: the maker's web address; logoWord, logoMark: addresses of the logos (the build inlines them).
 */
export function frameHTML({ site, logoWord, logoMark }) {
  const host = new URL(site).host;
  const nav = NAV.map(([p, label], i) =>
    `<button data-p="${p}">${NAV_ICONS[p]}${label}${i === 0 ? '<span id="navCnt" class="cnt" hidden></span>' : ''}</button>`,
  ).join('');
  return `<div class="glow"><i class="g1"></i><i class="g2"></i></div>
<div id="app" class="app">
<header id="bar" class="bar">
<a class="brand" href="${esc(site)}" target="_blank" rel="noopener" data-ext title="${esc(host)}"><span id="kal" class="kal"><span class="flip"><img class="face word" src="${logoWord}" alt="KARVELLON"><img class="face mark" src="${logoMark}" alt=""></span></span><span class="sep"></span><b><em>Ombrel</em> Ruduziraz</b></a>
<div id="barStat" class="stat" title="Zur Tagesübersicht"></div>
</header>
<div class="body">
<nav id="nav"><div class="lab">Fristen</div>${nav}<div class="foot">Version ${VERSION}</div></nav>
<main id="main"></main>
</div>
</div>
<div id="splash" class="splash" hidden><img src="${logoWord}" alt="KARVELLON"><div class="k">HERZLICH WILLKOMMEN</div><h1>Ombrel Ruduziraz</h1><p>Jede Abgabe, jede Feedbackrunde, jede Lieferung im Blick.<br>Rot, Gelb, Grün – nie wieder eine Frist verpassen.</p><div class="pg"><i></i></div></div>
<div id="toast" class="toast"><span></span><button hidden>Rückgängig</button></div>
<input id="impFile" type="file" accept=".json,application/json" hidden>`;
}
