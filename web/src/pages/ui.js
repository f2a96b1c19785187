// The transient view state of the list and calendar pages: status filter,
// search text, client filter and the calendar's month (null: the current one).
// It lives as long as the page; switching pages leaves it as it is.
export const ui = { st: 'offen', q: '', kunde: '', ym: null };
