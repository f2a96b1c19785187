// The iCalendar file of the open deadlines: one event each, with two reminders.
import { APP, VERSION } from '../model/constants.js';
import { addDays, isKey } from '../model/dates.js';

/** The maker's domain after the at sign of every event's UID; never changes. */
export const UID_DOMAIN = 'deadlines.karvellon.example';
const MAKER = 'KARVELLON';

export const icsName = (day) => `${APP} ${day}.ics`;

const TIME_RE = /^([01]\d|2[0-3]):[0-5]\d$/;

/**
 * Text escaped for a property value: backslash, semicolon and comma get a
 * backslash, every line break (LF, CRLF or a lone CR) becomes "\n", and control
 * characters that a value may not hold are dropped (a tab stays).
 */
export const ics = (s) =>
  (s == null ? '' : String(s))
    .replace(/[\\;,]/g, (c) => '\\' + c)
    .replace(/\r\n|\r|\n/g, '\\n')
    // eslint-disable-next-line no-control-regex
    .replace(/[\x00-\x08\x0b-\x1f\x7f]/g, '');

/** An id with every character but letters, digits and "._~-" percent-encoded (UTF-8). */
const uidPart = (id) =>
  (id == null ? '' : String(id)).replace(/[^A-Za-z0-9._~-]+/g, (s) =>
    [...new TextEncoder().encode(s)].map((b) => '%' + b.toString(16).toUpperCase().padStart(2, '0')).join(''));

/** The UTC stamp of a moment: 20261211T090000Z. */
export const stampOf = (t) => new Date(t).toISOString().replace(/\.\d+Z$/, 'Z').replace(/[-:]/g, '');

/** Only a deadline with a real due date becomes an event. */
export const exportable = (it) => isKey(it.due);

function event(it, stamp) {
  const d = it.due.replace(/-/g, '');
  const timed = TIME_RE.test(it.time || '');
  const when = timed
    ? [`DTSTART:${d}T${it.time.replace(':', '')}00`, 'DURATION:PT30M']
    : [`DTSTART;VALUE=DATE:${d}`, `DTEND;VALUE=DATE:${addDays(it.due, 1).replace(/-/g, '')}`];
  const alarm = (text, trigger) => ['BEGIN:VALARM', 'ACTION:DISPLAY', `DESCRIPTION:${ics(text)}`, `TRIGGER:${trigger}`, 'END:VALARM'];
  return [
    'BEGIN:VEVENT',
    `UID:${uidPart(it.id)}@${UID_DOMAIN}`,
    `DTSTAMP:${stamp}`,
    ...when,
    `SUMMARY:${ics('Frist: ' + (it.title ?? '') + (it.kunde ? ` (${it.kunde})` : ''))}`,
    `DESCRIPTION:${ics((it.art ?? '') + (it.note ? ' – ' + it.note : '') + `\n${APP} · ${MAKER}`)}`,
    `CATEGORIES:${ics(it.art)}`,
    ...alarm('Morgen fällig: ' + (it.title ?? ''), '-P1D'),
    ...alarm('Heute fällig: ' + (it.title ?? ''), timed ? '-PT2H' : 'PT9H'),
    'END:VEVENT',
  ];
}

/** The calendar text of the deadlines in list (those with a real due date), CRLF after every line. */
export function icsText(list, stamp) {
  const lines = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    `PRODID:-//${MAKER}//${APP} ${VERSION}//DE`,
    'CALSCALE:GREGORIAN',
    `X-WR-CALNAME:${APP}`,
  ];
  for (const it of list) if (exportable(it)) lines.push(...event(it, stamp));
  lines.push('END:VCALENDAR');
  return lines.map((l) => l + '\r\n').join('');
}
