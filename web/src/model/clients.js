// The distinct clients of all deadlines, in German order.
import { S } from './store.js';

export const clients = () =>
  [...new Set(S.items.map((it) => it.kunde).filter((k) => k && typeof k === 'string'))].sort((a, b) => a.localeCompare(b, 'de'));
