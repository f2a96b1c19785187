// The all-deadlines page (placeholder: every deadline in stored order).
import { S } from '../model/store.js';
import { placeholder } from './placeholder.js';

export const pAll = () => placeholder('alle fristen', S.items);
export function bindAll() {}
