// The settings page (placeholder).
import { placeholder } from './placeholder.js';

export const pSettings = () => placeholder('einstellungen');
export function bindSettings() {}
/** Bound once at start: the file input of the backup import. */
export function initSettings() {}
