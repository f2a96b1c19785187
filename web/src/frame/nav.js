// The page switch and the rebuild of the page shown, for the modules below the
// application's top: the start puts the top's own in place before anything runs.
let nav = null;

/** go(p): show page p; render(): rebuild the page shown. Called once, at start. */
export function setNavigation(n) {
  nav = n;
}

/** Shows page p, one of the four page names. */
export const go = (p) => nav.go(p);

/** Rebuilds the page shown, where it stands. */
export const render = () => nav.render();
