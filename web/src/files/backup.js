// The backup file: all deadlines and settings as indented JSON, and reading one back.
import { APP, VERSION } from '../model/constants.js';
import { isRec, layOver, normItems } from '../model/normalize.js';

export const backupName = (day) => `${APP} Sicherung ${day}.json`;

/** The backup of doc: two blanks per level, umlauts unescaped, no final line feed. */
export const backupText = (doc) =>
  JSON.stringify({ app: APP, version: VERSION, items: doc.items, settings: doc.settings }, null, 2);

/**
 * Reads the text of a backup file. Returns null when it is no backup (no JSON,
 * or no record whose `items` is a list); else { items, settings }: the deadline
 * records that will be loaded and the settings record of the file, or null
 * when the file holds none.
 */
export function readBackup(text) {
  let val;
  try {
    val = JSON.parse(String(text).replace(/^\uFEFF/, ''));
  } catch {
    return null;
  }
  if (!isRec(val) || !Array.isArray(val.items)) return null;
  return { items: normItems(val.items), settings: isRec(val.settings) ? val.settings : null };
}

/** Loads a read backup into doc: its deadlines replace all, its settings fields are laid over. */
export function applyBackup(doc, { items, settings }) {
  doc.items = items;
  if (settings) layOver(doc.settings, settings);
}
