// The page's modules import one way only: no file is part of an import circle,
// and a folder imports only from the floors below it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cycles, importGraph } from '../tools/import-cycles.mjs';

// The floors, lowest first: a folder imports from its own folder and from lower floors only
// (as web/src/README.md draws them).
const FLOORS = [['model', 'effects'], ['frame'], ['files', 'edit'], ['rows'], ['pages'], ['app'], ['main.js']];
const floorOf = new Map(FLOORS.flatMap((names, i) => names.map((n) => [n, i])));
const folder = (file) => file.split('/')[0];

test('circles are found: two files, a longer ring, a file importing itself; none in a tree', () => {
  const cases = [
    [{ a: ['b'], b: ['a'] }, [['a', 'b']]],
    [{ top: ['a'], a: ['b'], b: ['c'], c: ['a', 'd'], d: [] }, [['a', 'b', 'c']]],
    [{ a: ['a', 'b'], b: [] }, [['a']]],
    [{ a: ['b'], b: ['a'], c: ['d'], d: ['c'] }, [['a', 'b'], ['c', 'd']]],
    [{ app: ['pages', 'frame'], pages: ['frame', 'model'], frame: ['model'], model: [] }, []],
  ];
  for (const [graph, want] of cases) {
    assert.deepEqual(cycles(graph).sort(), want, JSON.stringify(graph));
  }
});

test('no module of the page is part of an import circle, and every import goes down a floor or stays', async () => {
  const graph = await importGraph();
  assert.ok(graph['main.js']?.length, 'the graph holds the entry and its imports');
  assert.deepEqual(cycles(graph), []);
  const upward = [];
  for (const [file, imports] of Object.entries(graph)) {
    const floor = floorOf.get(folder(file));
    assert.ok(floor !== undefined, `${file} lies in a folder with a floor`);
    for (const dep of imports) {
      if (folder(dep) !== folder(file) && !(floorOf.get(folder(dep)) < floor)) upward.push(`${file} -> ${dep}`);
    }
  }
  assert.deepEqual(upward, []);
});
