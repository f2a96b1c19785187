// The calendar page (placeholder).
import { placeholder } from './placeholder.js';

export const pCal = () => placeholder('kalender');
export function bindCal() {}
