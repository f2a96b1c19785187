// Ids and escaping of text for markup.

/** Time in base 36 followed by six random base-36 digits: normally 14 characters. */
export const uid = () => Date.now().toString(36) + Math.random().toString(36).slice(2, 8);

const ENT = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

const SPECIAL = /[&<>"']/;
const SPECIALS = /[&<>"']/g;

/** Text safe in element content and in quoted attributes; null and undefined give "". */
export function esc(s) {
  const t = s == null ? '' : String(s);
  return SPECIAL.test(t) ? t.replace(SPECIALS, (c) => ENT[c]) : t; // most texts need no change
}
