// Fixed values of the deadline page.
export const VERSION = '1.0.0';
export const APP = 'Ombrel Ruduziraz';
export const KEY = 'ombrel-deadlines';
/** Where stored text that cannot be read as a document is kept, so it is never lost. */
export const KEY_UNREADABLE = 'ombrel-deadlines-unlesbar';
export const ARTEN = ['Abgabe', 'Feedback', 'Dreh', 'Lieferung', 'Sonstiges'];
export const MON = ['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September', 'Oktober', 'November', 'Dezember'];
export const WD = ['Sonntag', 'Montag', 'Dienstag', 'Mittwoch', 'Donnerstag', 'Freitag', 'Samstag'];
export const WDS = ['So', 'Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa'];
/** The four pages, in navigation order (Ctrl+1 to Ctrl+4). */
export const VIEWS = ['heute', 'alle', 'kalender', 'einstellungen'];
export const SAVE_DELAY = 200;
