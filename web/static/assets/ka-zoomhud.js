/* Zoom read-out: with a fine pointer and a window wider than 900 px, shows the
   page zoom ("Standard", "kleiner" or "größer" under the percentage) for
   1.8 s in a pill at the top right whenever the zoom changes. */
(function () {
  'use strict';
  if (window.__kaZoomHud) return;
  window.__kaZoomHud = 1;
  var SHOW_MS = 1800;
  var fine = window.matchMedia ? window.matchMedia('(pointer: fine)') : null;
  var pill = null;
  var hideT = 0;
  var last = zoom();

  function zoom() {
    // outer size is in screen pixels, inner size in CSS pixels: their ratio is the zoom
    var z = window.outerWidth && window.innerWidth ? window.outerWidth / window.innerWidth : window.devicePixelRatio || 1;
    return Math.round(z * 100);
  }

  function build() {
    pill = document.createElement('div');
    pill.setAttribute('aria-live', 'polite');
    pill.style.cssText = 'position:fixed;top:14px;right:14px;z-index:2147483647;pointer-events:none;'
      + 'display:flex;flex-direction:column;align-items:center;min-width:74px;padding:8px 14px;border-radius:999px;'
      + 'background:rgba(34,34,36,.94);border:1px solid rgba(255,255,255,.12);color:#fff;'
      + 'font:600 13px/1.2 -apple-system,BlinkMacSystemFont,"Helvetica Neue",Arial,sans-serif;'
      + 'box-shadow:0 8px 30px rgba(0,0,0,.45);opacity:0;transition:opacity .18s ease';
    pill.innerHTML = '<b style="font-weight:700"></b><small style="font-size:10px;font-weight:500;color:#CBCBC9"></small>';
    document.body.appendChild(pill);
  }

  function show(pct) {
    if (!document.body) return;
    if (!pill) build();
    pill.firstChild.textContent = pct + ' %';
    pill.lastChild.textContent = pct === 100 ? 'Standard' : pct < 100 ? 'kleiner' : 'größer';
    pill.style.opacity = '1';
    clearTimeout(hideT);
    hideT = setTimeout(function () { pill.style.opacity = '0'; }, SHOW_MS);
  }

  function check() {
    var now = zoom();
    if (now === last) return;
    last = now;
    if (fine && !fine.matches) return;
    if ((window.outerWidth || window.innerWidth) <= 900) return;
    show(now);
  }

  window.addEventListener('resize', check);
})();
