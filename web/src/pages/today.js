// The today page (placeholder: the open deadlines in due order).
import { open } from '../model/levels.js';
import { placeholder } from './placeholder.js';

export const pToday = () => placeholder('heute', open());
export function bindToday() {}
