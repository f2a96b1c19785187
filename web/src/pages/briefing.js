// The daily briefing (placeholder: never shows). force skips its once-a-day rules.
// eslint-disable-next-line no-unused-vars
export function briefing(force) {}
