import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import ICAL from 'ical.js';
import { setClock, resetClock } from './lib/clock.mjs';
import { NOW, item } from './lib/pages-fixture.mjs';
import { ics, icsText, icsName, stampOf } from '../src/files/ical.js';

after(resetClock);
beforeEach(() => setClock(NOW));

const TIMED = item('2026-12-14', {
  id: 'lq3k9x0abc123', title: 'Rohschnitt; Version 2, final \\ neu', kunde: 'Bäckerei Ölmann', art: 'Feedback', time: '09:30', note: 'Musik freigeben\nTon prüfen',
});
const ALLDAY = item('2026-12-31', { id: 'yz', title: 'Jahresabschluss', art: 'Lieferung' });

test('the calendar file, byte for byte', () => {
  const stamp = stampOf(Date.now());
  assert.equal(stamp, '20261211T090000Z');
  const want = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//KARVELLON//Ombrel Ruduziraz 1.0.0//DE',
    'CALSCALE:GREGORIAN',
    'X-WR-CALNAME:Ombrel Ruduziraz',
    'BEGIN:VEVENT',
    'UID:lq3k9x0abc123@deadlines.karvellon.example',
    'DTSTAMP:20261211T090000Z',
    'DTSTART:20261214T093000',
    'DURATION:PT30M',
    'SUMMARY:Frist: Rohschnitt\\; Version 2\\, final \\\\ neu (Bäckerei Ölmann)',
    'DESCRIPTION:Feedback – Musik freigeben\\nTon prüfen\\nOmbrel Ruduziraz · KARVELLON',
    'CATEGORIES:Feedback',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Morgen fällig: Rohschnitt\\; Version 2\\, final \\\\ neu',
    'TRIGGER:-P1D',
    'END:VALARM',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Heute fällig: Rohschnitt\\; Version 2\\, final \\\\ neu',
    'TRIGGER:-PT2H',
    'END:VALARM',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'UID:yz@deadlines.karvellon.example',
    'DTSTAMP:20261211T090000Z',
    'DTSTART;VALUE=DATE:20261231',
    'DTEND;VALUE=DATE:20270101',
    'SUMMARY:Frist: Jahresabschluss',
    'DESCRIPTION:Lieferung\\nOmbrel Ruduziraz · KARVELLON',
    'CATEGORIES:Lieferung',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Morgen fällig: Jahresabschluss',
    'TRIGGER:-P1D',
    'END:VALARM',
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'DESCRIPTION:Heute fällig: Jahresabschluss',
    'TRIGGER:PT9H',
    'END:VALARM',
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');
  assert.equal(icsText([TIMED, ALLDAY], stamp), want);
  assert.equal(icsName('2026-12-11'), 'Ombrel Ruduziraz 2026-12-11.ics');
  // one line per property however long; fractions of a second dropped
  const long = icsText([item(3, { title: 'x'.repeat(200) })], stamp);
  assert.ok(long.split('\r\n').some((l) => l === 'SUMMARY:Frist: ' + 'x'.repeat(200)));
  assert.equal(stampOf(Date.UTC(2026, 5, 1, 22, 5, 9, 999)), '20260601T220509Z');
});

test('text escape: separators, every kind of line break, control characters', () => {
  const cases = [
    [undefined, ''],
    [null, ''],
    [12, '12'],
    ['a\\b;c,d', 'a\\\\b\\;c\\,d'],
    ['a\nb', 'a\\nb'],
    ['a\r\nb', 'a\\nb'],
    ['a\rb', 'a\\nb'],
    ['a\n\nb', 'a\\n\\nb'],
    ['a\u0000b\u0007c\u001bd\u007fe\u000bf\u000cg', 'abcdefg'],
    ['Tab\tbleibt', 'Tab\tbleibt'],
    ['\\n', '\\\\n'],
  ];
  for (const [s, want] of cases) assert.equal(ics(s), want, JSON.stringify(s));
});

const parse = (text) => new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent');

test('a maintained iCalendar parser reads back summaries, dates, times, durations and alarms', () => {
  const nasty = item('2026-12-15', {
    id: 'a b;c,d:é\r\nX-EVIL:1', title: 'Zeile\r\nX-INJECT:1\rzwei\u0000', kunde: 'K, "Q"', note: 'n;1', time: '23:45',
  });
  const list = [TIMED, ALLDAY, nasty];
  const text = icsText(list, stampOf(Date.now()));
  assert.doesNotMatch(text, /[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]/);
  assert.doesNotMatch(text, /\r(?!\n)|(?<!\r)\n/, 'only CRLF line ends');
  const evs = parse(text);
  assert.equal(evs.length, 3);
  const got = evs.map((e) => {
    const ev = new ICAL.Event(e);
    const alarms = e.getAllSubcomponents('valarm');
    return {
      uid: ev.uid,
      summary: ev.summary,
      description: ev.description,
      start: ev.startDate.toString(),
      allDay: ev.startDate.isDate,
      floating: ev.startDate.timezone === undefined && ev.startDate.zone.tzid === 'floating',
      end: ev.endDate.toString(),
      duration: e.getFirstPropertyValue('duration')?.toString() ?? null,
      categories: e.getFirstPropertyValue('categories'),
      stamp: e.getFirstPropertyValue('dtstamp').toString(),
      alarms: alarms.map((a) => [a.getFirstPropertyValue('action'), a.getFirstPropertyValue('description'), a.getFirstPropertyValue('trigger').toString()]),
      props: e.getAllProperties().length,
    };
  });
  assert.deepEqual(got[0], {
    uid: 'lq3k9x0abc123@deadlines.karvellon.example',
    summary: 'Frist: Rohschnitt; Version 2, final \\ neu (Bäckerei Ölmann)',
    description: 'Feedback – Musik freigeben\nTon prüfen\nOmbrel Ruduziraz · KARVELLON',
    start: '2026-12-14T09:30:00',
    allDay: false,
    floating: true,
    end: '2026-12-14T10:00:00',
    duration: 'PT30M',
    categories: 'Feedback',
    stamp: '2026-12-11T09:00:00Z',
    alarms: [
      ['DISPLAY', 'Morgen fällig: Rohschnitt; Version 2, final \\ neu', '-P1D'],
      ['DISPLAY', 'Heute fällig: Rohschnitt; Version 2, final \\ neu', '-PT2H'],
    ],
    props: 7,
  });
  assert.deepEqual([got[1].start, got[1].allDay, got[1].end, got[1].duration, got[1].alarms.map((a) => a[2])],
    ['2026-12-31', true, '2027-01-01', null, ['-P1D', 'PT9H']]);
  // nothing of a title or an id can start a property of its own
  assert.equal(got[2].props, 7);
  assert.equal(got[2].summary, 'Frist: Zeile\nX-INJECT:1\nzwei (K, "Q")');
  assert.equal(got[2].uid, 'a%20b%3Bc%2Cd%3A%C3%A9%0D%0AX-EVIL%3A1@deadlines.karvellon.example');
  assert.equal(got[2].description, 'Abgabe – n;1\nOmbrel Ruduziraz · KARVELLON');
  assert.equal(got[2].end, '2026-12-16T00:15:00', 'thirty minutes, past midnight');
});

test('no broken event: a deadline without a real due date is left out, a broken time makes an all-day event', () => {
  const list = [item('2026-02-30'), item(''), item('morgen'), item('2026-12-14', { id: 'bt', time: '25:00' }), item('2026-12-15', { id: 'nt', time: '9:30' })];
  const text = icsText(list, '20261211T090000Z');
  const evs = parse(text);
  assert.deepEqual(evs.map((e) => e.getFirstPropertyValue('uid')), ['bt@deadlines.karvellon.example', 'nt@deadlines.karvellon.example']);
  assert.deepEqual(evs.map((e) => e.getFirstPropertyValue('dtstart').toString()), ['2026-12-14', '2026-12-15']);
  assert.match(text, /DTSTART;VALUE=DATE:20261214\r\nDTEND;VALUE=DATE:20261215\r\n/);
});
