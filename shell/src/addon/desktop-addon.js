// Desktop add-on script: runs in the main frame at the creation of every
// document, before the page's own scripts. It opens external addresses in the
// default browser, carries the page's portal requests over the native command
// vl_fetch and, unless the page opts out, fits the page to the desktop window.
// Deliberately not in strict mode.
// The two quoted build settings below are filled in from
// shell/config/portal.json by render.mjs when the shell is built.
(function () {
  if (window.__ombrelWin) return;
  window.__ombrelWin = 1;

  var VL = '@portalBase@';
  var SITE = '@website@';

  var builtinOpen = window.open;
  var builtinFetch = window.fetch;
  var logoListening = false;

  function inv(command, args) {
    return window.__OMBREL_BRIDGE__.invoke(command, args);
  }

  // The resolved absolute address when `text` leads off the machine's own
  // hosts over http or https; null for everything else.
  function ext(text) {
    try {
      var u = new URL(text, location.href);
      if (u.protocol !== 'http:' && u.protocol !== 'https:') return null;
      if (u.hostname === 'localhost' || /\.localhost$/.test(u.hostname)) return null;
      return u.href;
    } catch (e) {
      return null;
    }
  }

  function openExt(url) {
    try {
      var pending = inv('plugin:opener|open_url', { url: url });
      if (pending && typeof pending.catch === 'function') pending.catch(function () {});
    } catch (e) {
      // no bridge: nothing to open with
    }
  }

  window.open = function (url) {
    var target = ext(url);
    if (target) {
      openExt(target);
      return null;
    }
    return builtinOpen.apply(window, arguments);
  };

  document.addEventListener('click', function (e) {
    var t = e.target;
    if (!t || typeof t.closest !== 'function') return;
    if (logoListening && t.closest('.kal')) return;
    var link = t.closest('a[href], area[href]');
    if (!link || link.hasAttribute('download')) return;
    var target = ext(link.getAttribute('href'));
    if (!target) return;
    e.preventDefault();
    openExt(target);
  }, true);

  // ---- fetch bridge ----

  var NO_BODY = { 204: 1, 205: 1, 304: 1 };

  function portalRequest(input, init) {
    var text = typeof input === 'string' ? input : input && input.url ? input.url : String(input);
    var u = new URL(text, location.href);
    // compared as scheme, host and port: the application's own scheme is not
    // one that every address parser gives an origin (some answer "null")
    if (!location.host || u.protocol !== location.protocol || u.host !== location.host) return null;
    if (u.pathname.indexOf('/api/') !== 0 && u.pathname.indexOf('/.netlify/') !== 0) return null;
    var method = (init && init.method) || (input && typeof input === 'object' && input.method) || 'GET';
    var headers = {};
    if (init && init.headers) {
      try {
        new Headers(init.headers).forEach(function (value, name) {
          headers[name] = Object.prototype.hasOwnProperty.call(headers, name) ? headers[name] + ', ' + value : value;
        });
      } catch (e) {
        headers = {};
      }
    }
    return {
      url: VL + u.pathname + u.search,
      method: String(method).toUpperCase(),
      body: init && typeof init.body === 'string' ? init.body : null,
      headers: headers,
    };
  }

  function toResponse(answer) {
    var text = atob(answer.body);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    // 204, 205 and 304 carry no body: a response object refuses one, even an empty one
    return new Response(NO_BODY[answer.status] ? null : bytes, { status: answer.status, headers: answer.headers });
  }

  window.fetch = function (input, init) {
    var sent = false;
    var answer;
    try {
      var request = portalRequest(input, init);
      if (request) {
        answer = inv('vl_fetch', request);
        sent = true;
      }
    } catch (e) {
      // an address that cannot be parsed, or no bridge: the page's own fetch
    }
    if (!sent) return builtinFetch.apply(window, arguments);
    return Promise.resolve(answer).then(toResponse);
  };

  // ---- desktop look ----

  var STYLE = [
    '.back,.ka-back,.ka-wa{display:none!important}',
    'body{padding:0!important;background-color:#1C1C1E!important;background-image:none!important;display:block!important;min-height:100vh}',
    '.win{width:100%!important;max-width:none!important;border-radius:0!important;box-shadow:none!important;min-height:100vh;display:flex!important;flex-direction:column}',
    '.tb .l{display:none!important}',
    '.win>.body{flex:1}',
    '.kal{cursor:pointer;display:inline-block;perspective:700px;line-height:0;vertical-align:middle}',
    '.kal .flip{display:grid;align-items:center;justify-items:start;transform-style:preserve-3d}',
    '.kal .face{grid-area:1/1;width:auto!important;max-width:none!important}',
    '.kal .face.mark{justify-self:center;opacity:0}',
    '.kal.ka-spin .flip{animation:kaspin .85s linear 1 forwards}',
    '.kal.ka-spin .word{animation:kahideA .85s linear 1 forwards}',
    '.kal.ka-spin .mark{animation:kashowA .85s linear 1 forwards}',
    '.kal.ka-unspin .flip{animation:kaspinBack .85s linear 1 forwards}',
    '.kal.ka-unspin .word{animation:kashowB .85s linear 1 forwards}',
    '.kal.ka-unspin .mark{animation:kahideB .85s linear 1 forwards}',
    '@keyframes kaspin{from{transform:rotateY(0deg)}to{transform:rotateY(360deg)}}',
    '@keyframes kaspinBack{from{transform:rotateY(360deg)}to{transform:rotateY(0deg)}}',
    '@keyframes kahideA{0%,24.9%{opacity:1}25%,100%{opacity:0}}',
    '@keyframes kashowA{0%,24.9%{opacity:0}25%,100%{opacity:1}}',
    '@keyframes kahideB{0%,74.9%{opacity:1}75%,100%{opacity:0}}',
    '@keyframes kashowB{0%,74.9%{opacity:0}75%,100%{opacity:1}}',
  ].join('\n');

  function all(text, from, to) {
    return text.split(from).join(to);
  }

  // The texts of pages made for a browser edition, reworded for this one.
  function fixText(t) {
    t = t.replace(/Version 1\.0(?:\.[01])?(?![.\d])/g, 'Version 1.0.0');
    t = t.replace(/(Version [\d.]+ · )(?:Web|Browser)\b/g, '$1Windows');
    t = t.replace(/Webversion[.:]\s*/g, '');
    t = t.replace(/ Die Mac-App [^.]*\./g, '');
    t = t.replace(/in (?:diesem|deinem) Browser/g, 'auf diesem PC');
    t = all(t, ' im Browser', ' in der App');
    t = all(t, ' (Internet oder Browser blockiert die Anfrage)', ' (bitte Internet prüfen)');
    t = all(t, ' und Chrome oder Safari nutzen', '');
    t = all(t, '· Windows · macOS', '· Windows');
    t = all(t, '· macOS · Windows', '· Windows');
    t = t.replace(/^(\s*)(?:Web|Browser|macOS) · \d+\.\d+(?:\.\d+)?(\s*)$/, '$1Windows · 1.0.0$2');
    t = all(t, 'Browser-Version', 'Windows-Version');
    t = t.replace(/\s*[^.!?\n]*Mac-App[^.!?\n]*[.!?]/g, '');
    return t;
  }

  function fix(el) {
    var walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    var node;
    while ((node = walker.nextNode())) {
      var before = node.nodeValue;
      var after = fixText(before);
      if (after !== before) node.nodeValue = after;
    }
  }

  // Flattens a window frame that the page draws around itself: the red dot
  // of a window-control row gives it away.
  function chrome() {
    try {
      var body = document.body;
      var dots = [];
      var els = body.querySelectorAll('*');
      for (var i = 0; i < els.length; i++) {
        if (getComputedStyle(els[i]).backgroundColor === 'rgb(255, 95, 87)' && els[i].getBoundingClientRect().width <= 16) {
          dots.push(els[i]);
        }
      }
      dots.forEach(function (dot) {
        var row = dot.parentElement;
        if (row && row.children.length <= 4) row.style.setProperty('display', 'none', 'important');
        for (var el = dot; el && el !== body; el = el.parentElement) {
          var cs = getComputedStyle(el);
          var framed = parseFloat(cs.borderTopLeftRadius) > 0 || cs.boxShadow !== 'none';
          if (el.getBoundingClientRect().width > 500 && framed) {
            el.style.setProperty('border-radius', '0', 'important');
            el.style.setProperty('box-shadow', 'none', 'important');
            el.style.setProperty('max-width', 'none', 'important');
            el.style.setProperty('width', '100%', 'important');
            el.style.setProperty('margin', '0', 'important');
          }
        }
      });
      body.style.setProperty('padding', '0', 'important');
      body.style.setProperty('margin', '0', 'important');
    } catch (e) {
      // a page that cannot be measured keeps its frame
    }
  }

  // Gives a page whose header shows the word logo without a flip a flip logo.
  function logoSpin() {
    if (document.querySelector('.kal')) return;
    var imgs = document.images;
    var word = null;
    var box;
    for (var i = 0; i < imgs.length; i++) {
      var img = imgs[i];
      if (img.closest('.kal, .f, footer')) continue;
      var r = img.getBoundingClientRect();
      if (!(r.height > 0) || !(r.top < 140)) continue;
      var src = img.getAttribute('src') || '';
      if (src.indexOf('logo-word-white') >= 0 || (src.indexOf('data:image') === 0 && r.width > 3.5 * r.height)) {
        word = img;
        box = r;
        break;
      }
    }
    if (!word) return;
    var h = box.height;
    var wordSrc = word.getAttribute('src');
    var kal = document.createElement('span');
    kal.className = 'kal';
    var flip = document.createElement('span');
    flip.className = 'flip';
    kal.appendChild(flip);
    var mark = document.createElement('img');
    mark.src = wordSrc.indexOf('logo-word-white') >= 0
      ? wordSrc.replace('logo-word-white', 'logo-mark-white')
      : '/assets/logo-mark-white.png';
    mark.alt = '';
    mark.className = 'face mark';
    mark.style.height = 0.72 * h + 'px';
    word.parentNode.insertBefore(kal, word);
    word.classList.add('face', 'word');
    word.style.height = h + 'px';
    flip.appendChild(word);
    flip.appendChild(mark);
    kal.addEventListener('pointerenter', function () {
      kal.classList.remove('ka-unspin');
      kal.classList.add('ka-spin');
    });
    kal.addEventListener('pointerleave', function () {
      if (!kal.classList.contains('ka-spin')) return;
      kal.classList.remove('ka-spin');
      void kal.getBoundingClientRect().width;
      kal.classList.add('ka-unspin');
    });
  }

  function desktop() {
    var style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);

    var chips = document.querySelectorAll('.chip.b');
    for (var i = 0; i < chips.length; i++) {
      if (chips[i].textContent.indexOf('Webversion') >= 0) chips[i].textContent = 'Windows · 1.0.0';
    }

    fix(document.body);
    new MutationObserver(function (records) {
      records.forEach(function (rec) {
        rec.addedNodes.forEach(function (n) {
          if (n.nodeType === 1) fix(n);
          else if (n.nodeType === 3 && n.parentNode) fix(n.parentNode);
        });
      });
    }).observe(document.body, { childList: true, subtree: true });

    chrome();
    setTimeout(chrome, 600);

    document.addEventListener('click', function (e) {
      var t = e.target;
      if (!t || typeof t.closest !== 'function' || !t.closest('.kal')) return;
      e.preventDefault();
      e.stopPropagation();
      openExt(SITE);
    }, true);
    logoListening = true;

    document.addEventListener('play', function (e) {
      var playing = e.target;
      if (!(playing instanceof HTMLMediaElement)) return;
      var media = document.querySelectorAll('audio, video');
      for (var i = 0; i < media.length; i++) {
        if (media[i] !== playing && !media[i].paused) media[i].pause();
      }
    }, true);

    logoSpin();
    setTimeout(logoSpin, 800);
    setTimeout(logoSpin, 2500);
    document.addEventListener('click', function () {
      setTimeout(logoSpin, 300);
    });
  }

  function desktopUnlessOptedOut() {
    if (!window.__ombrelCanvasApp) desktop();
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', desktopUnlessOptedOut);
  else desktopUnlessOptedOut();
})();
