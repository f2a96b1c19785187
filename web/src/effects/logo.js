// Header logo flip: one turn about the vertical axis on pointer enter (word
// face to mark face), the turn back on leave. The animations are the style
// sheet's (classes ka-spin and ka-unspin on #kal).

/** Binds the flip to the logo element (#kal by default); call once at start. */
export function bindLogo(el = document.getElementById('kal')) {
  if (!el) return;
  el.addEventListener('mouseenter', () => {
    if (el.classList.contains('ka-spin')) return;
    el.classList.remove('ka-unspin');
    el.classList.add('ka-spin');
  });
  el.addEventListener('mouseleave', () => {
    if (!el.classList.contains('ka-spin')) return;
    el.classList.remove('ka-spin');
    void el.offsetWidth; // restart: the turn back begins from 360 degrees
    el.classList.add('ka-unspin');
  });
}
