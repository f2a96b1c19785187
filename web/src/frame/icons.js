// Inline outline icons (view box 0 0 24 24; stroke from the style sheet).
const svg = (inner, style) => `<svg viewBox="0 0 24 24"${style ? ` style="${style}"` : ''}>${inner}</svg>`;
const path = (d) => `<path d="${d}"/>`;

/** The icon table of the pages. */
export const I = {
  plus: svg(path('M12 5v14M5 12h14')),
  edit: svg(path('M12 20h9M16.5 3.5a2.1 2.1 0 0 1 3 3L7 19l-4 1 1-4z')),
  del: svg(path('M3 6h18M8 6V4h8v2M19 6l-1 14H6L5 6')),
  ck: svg(path('M5 12.5l4.5 4.5L19 7.5')),
  dl: svg(path('M12 3v12M7 10l5 5 5-5M5 21h14')),
  cal: svg('<rect x="3" y="5" width="18" height="16" rx="2"/>' + path('M3 10h18M8 3v4M16 3v4')),
  left: svg(path('M15 18l-6-6 6-6')),
  right: svg(path('M9 18l6-6-6-6')),
  rep: svg(
    path('M17 2l4 4-4 4M3 11V9a3 3 0 0 1 3-3h15M7 22l-4-4 4-4M21 13v2a3 3 0 0 1-3 3H3'),
    'width:11px;height:11px;stroke:currentColor;fill:none;stroke-width:2;vertical-align:-1px',
  ),
};

const GEAR = 'M19.3 10L21.8 10.1L21.8 13.9L19.3 14L18.6 15.8L20.3 17.6L17.6 20.3L15.8 18.6L14 19.3L13.9 21.8'
  + 'L10.1 21.8L10 19.3L8.2 18.6L6.4 20.3L3.7 17.6L5.4 15.8L4.7 14L2.2 13.9L2.2 10.1L4.7 10L5.4 8.2L3.7 6.4'
  + 'L6.4 3.7L8.2 5.4L10 4.7L10.1 2.2L13.9 2.2L14 4.7L15.8 5.4L17.6 3.7L20.3 6.4L18.6 8.2Z';

/** The icons of the navigation, by page name. */
export const NAV_ICONS = {
  heute: svg('<circle cx="12" cy="12" r="4"/>' + path('M12 2v2M12 20v2M4.9 4.9l1.4 1.4M17.7 17.7l1.4 1.4M2 12h2M20 12h2M4.9 19.1l1.4-1.4M17.7 6.3l1.4-1.4')),
  alle: svg(path('M9 6h12M9 12h12M9 18h12M4 6l1 1 2-2M4 12l1 1 2-2M4 18l1 1 2-2')),
  kalender: I.cal,
  einstellungen: svg('<circle cx="12" cy="12" r="3"/>' + path(GEAR)),
};
