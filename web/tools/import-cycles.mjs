// Finds import circles among the page's modules: every file of web/src is an
// entry, esbuild resolves its static imports, and each group of files that
// reach one another through imports is one circle.
//   node web/tools/import-cycles.mjs   (prints every circle; exit code 1 when there is one)
import * as esbuild from 'esbuild';
import { readdir } from 'node:fs/promises';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SRC = join(dirname(fileURLToPath(import.meta.url)), '..', 'src');

async function sources(dir) {
  const out = [];
  for (const e of await readdir(dir, { withFileTypes: true })) {
    const p = join(dir, e.name);
    if (e.isDirectory()) out.push(...await sources(p));
    else if (e.name.endsWith('.js')) out.push(p);
  }
  return out;
}

/** The import graph of the modules under dir: { file: [imported files] }, paths relative to dir. */
export async function importGraph(dir = SRC) {
  const { metafile } = await esbuild.build({
    entryPoints: await sources(dir),
    bundle: true,
    write: false,
    metafile: true,
    outdir: 'unused',
    format: 'esm',
    logLevel: 'silent',
  });
  const name = (p) => relative(dir, p).split('\\').join('/');
  const graph = {};
  for (const [file, { imports }] of Object.entries(metafile.inputs)) {
    graph[name(file)] = imports.filter((i) => !i.external).map((i) => name(i.path));
  }
  return graph;
}

/**
 * The circles of a graph ({ node: [successors] }): each a sorted list of the
 * nodes that reach one another, a node that imports itself counting alone.
 * Tarjan's strongly connected components.
 */
export function cycles(graph) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  let next = 0;
  const visit = (v) => {
    index.set(v, next);
    low.set(v, next);
    next++;
    stack.push(v);
    onStack.add(v);
    for (const w of graph[v] || []) {
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (onStack.has(w)) {
        low.set(v, Math.min(low.get(v), index.get(w)));
      }
    }
    if (low.get(v) !== index.get(v)) return;
    const group = [];
    let w;
    do {
      w = stack.pop();
      onStack.delete(w);
      group.push(w);
    } while (w !== v);
    if (group.length > 1 || (graph[v] || []).includes(v)) found.push(group.sort());
  };
  for (const v of Object.keys(graph).sort()) if (!index.has(v)) visit(v);
  return found;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const found = cycles(await importGraph());
  for (const c of found) console.log(`import circle of ${c.length} files: ${c.join(', ')}`);
  if (!found.length) console.log('no import circle');
  process.exitCode = found.length ? 1 : 0;
}
