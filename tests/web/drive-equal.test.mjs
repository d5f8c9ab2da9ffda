// One driver script through the native program and through the wasm build under node: the answers,
// stored records included, must be the same byte for byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = process.env.CELLKEEP_BINARY || path.join(root, 'build/cellkeep');
const wasm = path.join(root, 'build-web/drive.js');

// Buying, walking, merging by drag, taps that ray-cast into the board, a restart with offline
// progress, and the store's records.
const script = [
  { cmd: 'launch' }, { cmd: 'run', seconds: 5 },
  { cmd: 'click', button: 'ZereriBuyBTN' }, { cmd: 'run', seconds: 4 },
  { cmd: 'run', seconds: 30 }, { cmd: 'click', button: 'ZereriBuyBTN' }, { cmd: 'run', seconds: 4 },
  { cmd: 'state' },
  { cmd: 'pointer', cell: 0, down: true }, { cmd: 'frames', n: 3 },
  { cmd: 'pointer', cell: 1 }, { cmd: 'frames', n: 3 }, { cmd: 'pointer', cell: 1, down: false }, { cmd: 'frames', n: 3 },
  { cmd: 'run', seconds: 2 }, { cmd: 'state' },
  { cmd: 'tap', screen: [270, 480] }, { cmd: 'tap', world: [0, 0, 0] }, { cmd: 'run', seconds: 120 },
  { cmd: 'locate', button: 'ZereriBuyBTN' }, { cmd: 'locate', cell: 3 },
  { cmd: 'state' }, { cmd: 'prefs' }, { cmd: 'quit' },
  { cmd: 'clock', advance: 3600 }, { cmd: 'launch' }, { cmd: 'run', seconds: 10 },
  { cmd: 'state' }, { cmd: 'prefs' }, { cmd: 'log' }, { cmd: 'events' }, { cmd: 'quit' },
].map((c) => JSON.stringify(c)).join('\n') + '\n';

function run(argv) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cellkeep-drive-'));
  try {
    const r = spawnSync(argv[0], [...argv.slice(1), 'drive', '--data-dir', dir, '--seed', '7'],
      { input: script, encoding: 'utf8', maxBuffer: 64 << 20 });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the wasm driver answers as the native one', () => {
  const a = run([native]);
  const b = run([process.execPath, wasm]);
  const la = a.split('\n'), lb = b.split('\n');
  assert.equal(lb.length, la.length);
  for (let i = 0; i < la.length; ++i) assert.equal(lb[i], la[i], `answer ${i + 1} differs`);
  assert.ok(la.filter((l) => l.includes('"ok":true')).length > 25, 'the script ran');
});

// The long recorded session (tests/app/recorded) through the wasm driver: every answer as the
// native game gave it. Its drops and merges are what showed the wasm build measuring a dropped
// knight from a wrong point.
test('the wasm driver gives the recorded session its recorded answers', () => {
  const dir = path.join(root, 'tests/app/recorded');
  const lines = (file) => fs.readFileSync(path.join(dir, file), 'utf8').split('\n').filter((l) => l.trim());
  const script = lines('drive-script.jsonl');
  const want = lines('drive-answers.jsonl');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'cellkeep-recorded-'));
  try {
    const r = spawnSync(process.execPath, [wasm, 'drive', '--data-dir', data],
      { input: script.join('\n') + '\n', encoding: 'utf8', maxBuffer: 64 << 20 });
    assert.equal(r.status, 0, r.stderr);
    const got = r.stdout.split('\n').filter((l) => l.trim());
    assert.equal(got.length, want.length);
    for (let i = 0; i < want.length; ++i)
      assert.deepStrictEqual(JSON.parse(got[i]), JSON.parse(want[i]), `line ${i + 1}: ${script[i]}`);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
});
