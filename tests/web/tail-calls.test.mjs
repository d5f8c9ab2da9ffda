// The wasm backend passes a value given by copy (a glm::vec3, a colour, an optional) as a pointer
// into the caller's stack frame; in a tail call that frame is already released when the callee runs,
// and the callee's own frame overwrites the argument. The web build therefore turns the optimiser's
// tail calls off: the only ones left must be the routines' hand-overs, which carry no such copy.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const game = path.join(root, 'build-web/game');

// What the wasm driver is linked from: its own object and the game's libraries (the wasm libraries
// under build-web/deps are built without tail calls at all). Read from the link's own lists, so objects
// and archives left over from an older build do not count.
function linkedInputs() {
  const dir = path.join(game, 'CMakeFiles/cellkeep_drive.dir');
  const lists = fs.readdirSync(dir).filter((f) => f.startsWith('objects') || f === 'linkLibs.rsp');
  const words = lists.flatMap((f) => fs.readFileSync(path.join(dir, f), 'utf8').split(/\s+/));
  return words.filter((w) => /^CMakeFiles\/.*\.o$/.test(w) || /^libcellkeep_\w+\.a$/.test(w))
    .map((w) => path.join(game, w));
}

test('the web build tail-calls only where a routine hands over to another', () => {
  const files = linkedInputs();
  assert.ok(files.some((f) => f.endsWith('/libcellkeep_engine.a')), `no wasm driver link under ${game}`);
  // the function headers and the tail calls, nothing else of the listing
  const r = spawnSync('sh', ['-c', 'llvm-objdump -d "$@" | grep -E "^[0-9a-f]+ <|return_call"', 'sh', ...files],
    { encoding: 'utf8', maxBuffer: 256 << 20 });
  assert.equal(r.status, 0, r.stderr);
  let fn = '';
  const handOvers = [], others = new Set();
  for (const line of r.stdout.split('\n')) {
    const header = /^[0-9a-f]+ <(.*)>:$/.exec(line);
    if (header) fn = header[1];
    else if (!line.includes('return_call')) continue;
    else if (fn.endsWith('.resume')) handOvers.push(fn);
    else others.add(fn);
  }
  const some = [...others].slice(0, 10).join('\n  ');
  assert.equal(others.size, 0, `${others.size} functions tail-call after releasing their frame, as:\n  ${some}`);
  assert.ok(handOvers.length > 0, 'the routines still hand over by tail call');
});
