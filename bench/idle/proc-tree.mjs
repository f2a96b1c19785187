// CPU time of a process tree from /proc: utime + stime of a process and all
// of its descendants, in clock ticks.
import { readdirSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

export const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim()) || 100;

function stat(pid) {
  const s = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
  return { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) };
}

/** Map of pid → ticks for `root` (unless self is false) and every descendant. */
export function treeTicks(root, { self = true } = {}) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const { ppid, ticks: t } = stat(name);
      const pid = Number(name);
      ticks.set(pid, t);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(pid);
    } catch { /* ended meanwhile */ }
  }
  const out = new Map();
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    if ((self || pid !== root) && ticks.has(pid)) out.set(pid, ticks.get(pid));
    stack.push(...(children.get(pid) || []));
  }
  return out;
}
