// Ids and escaping of text for markup.

/** Time in base 36 followed by six random base-36 digits: normally 14 characters. */
export const uid = () => Date.now().toString(36) + Math.random().toString(36).slice(2, 8);

const ENT = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text safe in element content and in quoted attributes; null and undefined give "". */
export const esc = (s) => (s == null ? '' : String(s)).replace(/[&<>"']/g, (c) => ENT[c]);
