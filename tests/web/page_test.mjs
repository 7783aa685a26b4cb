// The browser page played as a player plays it, in a headless Chromium:
//   node --experimental-websocket page_test.mjs --page DIR --data DIR --game VORKANE
//        --sim VORKANE_SIM --points E2E_SCENE_POINTS --reference TITLE.png
//        [--shots DIR] [--limit SECONDS] CASE...
// CASE: title, play, won_game, settings, unusable_settings, recording, bad_recording,
// chosen_recording, window, touch, pad, focus, how_to_play, scores, damaged_scores or
// bad_address. Exits 77 when the page has not been built. Every wait has a time limit, and
// the whole run one more (--limit), so a hung page fails its test instead of hanging the suite.
import { execFileSync, spawnSync } from 'node:child_process';
import {
  existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { launch, sleep } from './browser.mjs';
import { serve } from '../../tools/web/serve.mjs';

const options = {};
const cases = [];
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg.startsWith('--')) options[arg.slice(2)] = process.argv[++i];
  else cases.push(arg);
}
// The desktop program runs in a folder of its own: paths are taken whole.
for (const key of ['page', 'data', 'game', 'sim', 'points', 'reference', 'shots'])
  if (options[key]) options[key] = resolve(options[key]);
if (!existsSync(join(options.page || '', 'index.html'))) {
  console.log(`no page in ${options.page}: build the page with scripts/web`);
  process.exit(77);
}

class Failure extends Error {}
const check = (ok, message) => {
  if (!ok) throw new Failure(message);
};

// --- Pictures: a PNG's pixels as 8-bit RGB, by ImageMagick.

function pixels(png) {
  const data = execFileSync('/usr/bin/convert', ['png:-', '-depth', '8', 'rgb:-'], {
    input: png, maxBuffer: 64 << 20,
  });
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20), data, png };
}

const resized = (shot, width, height) => pixels(execFileSync('/usr/bin/convert',
  ['png:-', '-resize', `${width}x${height}!`, 'png:-'], { input: shot.png, maxBuffer: 64 << 20 }));

// The mean [r, g, b], 0..255, of a W x H box from (X, Y).
function mean(image, x, y, w = 1, h = 1) {
  const sum = [0, 0, 0];
  for (let j = y; j < y + h; ++j)
    for (let i = x; i < x + w; ++i)
      for (let c = 0; c < 3; ++c) sum[c] += image.data[(j * image.width + i) * 3 + c];
  return sum.map((s) => Math.round(s / (w * h)));
}

const sum = (rgb) => rgb[0] + rgb[1] + rgb[2];

// Root-mean-square difference, 0..1, of the top left W x H of two pictures (ImageMagick's RMSE).
function rmse(a, b, w, h) {
  let total = 0;
  for (let j = 0; j < h; ++j)
    for (let i = 0; i < w * 3; ++i) {
      const d = a.data[j * a.width * 3 + i] - b.data[j * b.width * 3 + i];
      total += d * d;
    }
  return Math.sqrt(total / (w * h * 3)) / 255;
}

// The share, 0..1, of near-white pixels in a box.
function whiteShare(image, x, y, w, h) {
  let white = 0;
  for (let j = y; j < y + h; ++j)
    for (let i = x; i < x + w; ++i) white += Math.min(...mean(image, i, j)) > 0.85 * 255;
  return white / (w * h);
}

// The desktop test's measure: the difference from the title picture above the blinking prompt
// and the switch line, in a 640 x 480 frame.
let picture;
const titleDifference = (shot) => {
  picture ||= pixels(readFileSync(join(options.data, 'vt.png')));
  const frame = shot.width === 640 && shot.height === 480 ? shot : resized(shot, 640, 480);
  return rmse(frame, picture, 640, 380);
};
const titleTolerance = 0.08;
const isTitle = (shot) => titleDifference(shot) < titleTolerance;

// --- The page.

// Each case's screenshots are kept in a folder of --shots named after it, for a look at a failure.
let shots, shotCount = 0;
function keep(name, shot) {
  if (shots) writeFileSync(join(shots, `${String(++shotCount).padStart(3, '0')}-${name}.png`), shot.png);
}

// Browsers still open, for the run's time limit to end.
const browsers = new Set();

// Runs BODY with a served page and a browser of its own: a free port and a fresh profile each,
// so tests run side by side. What the page said is printed when BODY fails.
// The page's window gives the canvas 640 x 480 beside the panel, the frame the desktop draws.
const pageWindow = [960, 480];

async function withPage(body) {
  const server = await serve(options.page);
  const browser = await launch();
  browsers.add(browser);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    await browser.viewport(...pageWindow);
    await body(browser, base);
    check(browser.errors.length === 0, `uncaught errors in the page: ${browser.errors.join('\n')}`);
  } catch (error) {
    const state = await browser.evaluate('JSON.stringify(window.vorkane)').catch(() => '?');
    console.log(`page: ${state}\nerrors: ${browser.errors.join('\n')}\n` +
                `console:\n  ${browser.console.slice(-20).join('\n  ')}`);
    throw error;
  } finally {
    browsers.delete(browser);
    await browser.close();
    server.close();
  }
}

// Runs ACTION, which loads a page, and waits until the new page's game is in STATE. The old
// page holds a mark the new one has not, so its state is never taken for the new one's.
async function loadBy(browser, action, state = 'running', seconds = 30) {
  await browser.evaluate('window.stale = true').catch(() => {});
  await action();
  await browser.waitFor(`!window.stale && window.vorkane?.state === '${state}'`, seconds,
                        `the game's state to be ${state}`);
}

const open = (browser, address, state, seconds) =>
  loadBy(browser, () => browser.navigate(address), state, seconds);

async function shoot(browser, name) {
  const shot = pixels(await browser.screenshot());
  keep(name, shot);
  return shot;
}

// Screenshots every 0.1 s until TEST holds for one, which it gives; fails after SECONDS with
// DESCRIBE's account of the last.
async function waitShot(browser, name, seconds, test, describe) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const shot = await shoot(browser, name);
    if (await test(shot)) return shot;
    if (Date.now() > end) throw new Failure(`${name}: ${describe(shot)} after ${seconds} s`);
    await sleep(100);
  }
}

// The greeting ends early on Fast Forward (Z) only; on the title Z does nothing.
const waitTitle = (browser, name) => waitShot(browser, name, 20, async (shot) => {
  if (isTitle(shot)) return true;
  await browser.press('KeyZ', 100);
  return false;
}, (shot) => `no title picture (difference ${titleDifference(shot).toFixed(3)})`);

const waitGameStarted = (browser) => waitShot(browser, 'intro', 20, (shot) => !isTitle(shot),
                                              () => 'Mark did not start a game');

async function hold(browser, code, body) {
  await browser.key('keyDown', code);
  try {
    return await body();
  } finally {
    await browser.key('keyUp', code);
  }
}

// A page file's bytes, through base64 in pieces: one spread of a large array overflows the stack.
const readPageFile = (browser, path) => browser.evaluate(`(() => {
  const bytes = FS.readFile(${JSON.stringify(path)});
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return btoa(text); })()`).then((text) => Buffer.from(text, 'base64'));

// Runs SCRIPT in the page, then stores the page's files as its own saves do.
const changeStorage = (browser, script) => browser.evaluate(`new Promise((done, fail) => {
  ${script};
  FS.syncfs(false, (error) => error ? fail(error) : done()); })`);

// Writes a page file of SIZE bytes, BYTES and zeros after them, and stores it.
const storePageFile = (browser, path, bytes, size = bytes.length) => changeStorage(browser, `
  const file = new Uint8Array(${size});
  file.set(Uint8Array.from(atob('${bytes.toString('base64')}'), (c) => c.charCodeAt(0)));
  FS.writeFile(${JSON.stringify(path)}, file)`);

const pageFileExists = (browser, path) =>
  browser.evaluate(`FS.analyzePath(${JSON.stringify(path)}).exists`);

async function inTemporaryFolder(body) {
  const dir = mkdtempSync(join(tmpdir(), 'vorkane-web-'));
  try {
    return await body(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The game the page recorded with ?record=1, read out of it and replayed by vorkane-sim, which
// must play it through to its end.
async function replayRecorded(browser, what) {
  const bytes = await readPageFile(browser, '/tmp/recorded.vkr');
  await inTemporaryFolder((dir) => {
    const file = join(dir, 'recorded.vkr');
    writeFileSync(file, bytes);
    const run = spawnSync(options.sim, ['--replay', file, '--puzzle-dir', options.data, '--quiet'],
                          { encoding: 'utf8', timeout: 60000 });
    console.log(`${what}: ${bytes.length} bytes; vorkane-sim --replay exits ${run.status}`);
    check(run.status === 0, `vorkane-sim --replay: exit ${run.status}\n${run.stdout}${run.stderr}`);
  });
}

// --- The cases.

const tests = {};

// Colours the title shows, each within 12 of each channel.
const titleColours = [
  ['red cell', 277, 315, [192, 80, 80]], ['blue cell', 356, 283, [74, 90, 200]],
  ['green cell', 318, 270, [63, 154, 74]], ['sky', 20, 20, [12, 25, 56]],
  ['letters', 105, 70, [178, 222, 255]],
];

tests.title = () => withPage(async (browser, base) => {
  await open(browser, base);
  const shot = await waitTitle(browser, 'title');
  // The desktop program's own frame of the title, drawn offscreen for the reference tests.
  const desktop = rmse(shot, pixels(readFileSync(options.reference)), 640, 380);
  // "ZUZA" in the bottom right corner: the shipped puzzle files were found.
  const zuza = whiteShare(shot, 588, 464, 48, 16);
  console.log(`title: difference ${titleDifference(shot).toFixed(4)} from the title picture ` +
              `(below ${titleTolerance}), ${desktop.toFixed(4)} from the desktop's frame ` +
              `(below 0.01); "ZUZA" corner ${zuza.toFixed(3)} near-white (above 0.1)`);
  check(desktop < 0.01, `the title differs from the desktop's by ${desktop.toFixed(4)}`);
  check(zuza > 0.1, `the "ZUZA" corner is ${zuza.toFixed(3)} near-white`);
  for (const [name, x, y, want] of titleColours) {
    const got = mean(shot, x - 2, y - 2, 5, 5);
    check(want.every((c, i) => Math.abs(c - got[i]) <= 12), `${name} at (${x}, ${y}) is ${got}`);
  }
});

// Where the first stage's points land once the player stands at the left edge.
function scenePoints() {
  const points = {};
  for (const line of execFileSync(options.points, ['640', '480'], { encoding: 'utf8' }).split('\n')) {
    const [name, x, y] = line.split(' ');
    if (name) points[name] = [Number(x), Number(y)];
  }
  return points;
}

// The first stage's probes at the player's cell, the floor and beside the platform's left edge,
// and a wait, while WALK_LEFT(BODY) holds a walk to the left, until the player stands at the edge.
function leftEdge(browser) {
  const points = scenePoints();
  const probe = (shot, name) => mean(shot, points[name][0] - 1, points[name][1] - 1, 3, 3);
  const probes = (shot) => ['cell', 'floor', 'beside'].map((name) => probe(shot, name));
  const account = (shot) => JSON.stringify(probes(shot));

  // At the left edge the camera has stopped: beyond the edge is dark, the player's cell and the
  // one beside it show the same bright empty floor, and two screenshots in a row agree.
  let last;
  const atLeftEdge = (shot) => {
    const now = account(shot), same = now === last;
    last = now;
    const [cell, floor, beside] = probes(shot);
    const apart = sum(cell.map((c, i) => (c - floor[i]) ** 2));
    return same && sum(cell) > 150 && sum(beside) < 60 && apart < 900;
  };
  const walk = (walkLeft) => walkLeft(() => {
    last = undefined;
    return waitShot(browser, 'walked', 30, atLeftEdge, (shot) => `not at the left edge ${account(shot)}`);
  });
  return { probe, account, walk };
}

tests.play = () => withPage(async (browser, base) => {
  const { probe, account, walk } = leftEdge(browser);
  const walkToLeftEdge = () => walk((body) => hold(browser, 'ArrowLeft', body));
  // The player's cell shows the colour of a mark (blue) or of an armed cell (red).
  const tinted = (tint) => (shot) => {
    const [r, g, b] = probe(shot, 'cell');
    const [c, o] = tint === 'blue' ? [b, r] : [r, b];
    return c > o + 40 && c > g + 40;
  };
  // The middle of the pause panel is bluer than red.
  const paused = (shot) => {
    const [r, , b] = mean(shot, 220, 180, 200, 120);
    return b - r > 0.1 * 255;
  };

  await open(browser, base);
  await waitTitle(browser, 'title');
  await browser.press('Space', 100);
  await waitGameStarted(browser);
  await walkToLeftEdge();

  // As on the desktop: Pause follows the arming Mark within a few ticks, before a resolution
  // uses the armed cell up; when one comes between, RESTART and try again.
  let armed = false;
  for (let attempt = 1; attempt <= 5 && !armed; ++attempt) {
    await browser.press('Space', 100);
    await waitShot(browser, 'marked', 10, tinted('blue'), (shot) => `no mark ${account(shot)}`);
    await hold(browser, 'Space', async () => {
      await sleep(50);
      await browser.press('KeyV', 100);
      await sleep(50);
    });
    let shot = await waitShot(browser, 'armed', 5, paused, () => '').catch(() => null);
    if (!shot) {
      await browser.press('KeyV', 100);
      shot = await waitShot(browser, 'armed', 10, paused, () => 'no pause panel over the scene');
    }
    armed = tinted('red')(shot);
    if (!armed) {
      console.log(`attempt ${attempt}: the armed cell went unseen ${account(shot)}; restarting`);
      await browser.press('ArrowDown', 100);
      await browser.press('Space', 100);
      await walkToLeftEdge();
    }
  }
  check(armed, 'the marked cell was not armed');

  // The menu opens on RESUME: two steps down to QUIT.
  await browser.press('ArrowDown', 100);
  await browser.press('ArrowDown', 100);
  await browser.press('Space', 100);
  await waitShot(browser, 'title-again', 20, isTitle,
                 (shot) => `QUIT did not return to the title (${titleDifference(shot).toFixed(3)})`);
  check(await browser.evaluate('window.vorkane.state') === 'running', 'the game ended by itself');
  await browser.press('Escape', 100);
  await browser.waitFor(`window.vorkane.state === 'ended'`, 20, 'Escape to end the game');
});

tests.won_game = () => withPage(async (browser, base) => {
  await open(browser, base + '?play=won-game&speed=0', 'ended', 90);
  const { messages, watched } = await browser.evaluate('window.vorkane');
  console.log(`won game: ${watched[0]} of ${watched[1]} ticks watched`);
  check(messages.length === 0, `messages: ${messages.join(' / ')}`);
  check(watched[1] > 0 && watched[0] === watched[1], `watched ${watched[0]} of ${watched[1]} ticks`);
});

// The settings file's values by "section.key".
function iniValues(text) {
  const values = {};
  let section = '';
  for (const line of text.split(/\r?\n/)) {
    const header = /^\s*\[(.*)\]\s*$/.exec(line);
    const pair = /^\s*([^=]+?)\s*=\s*(.*?)\s*$/.exec(line);
    if (header) section = header[1].toLowerCase();
    else if (pair) values[`${section}.${pair[1].toLowerCase()}`] = pair[2];
  }
  return values;
}

// What the panel shows, and the canvas's size, which is the window's whatever the settings say.
const panelState = (browser) => browser.evaluate(`(() => {
  const byId = (id) => document.getElementById(id);
  return { mark: byId('key-a').textContent, skip: byId('greeting').checked,
           canvas: byId('canvas').width + 'x' + byId('canvas').height }; })()`);

tests.settings = () => withPage(async (browser, base) => {
  await open(browser, base);
  await browser.click('#key-a');
  await browser.press('KeyQ');
  await browser.click('#greeting');
  await loadBy(browser, () => browser.click('#apply'));

  const panel = await panelState(browser);
  check(JSON.stringify(panel) === JSON.stringify({ mark: 'Q', skip: true, canvas: '640x480' }),
        `after the reload: ${JSON.stringify(panel)}`);
  const ini = iniValues(await browser.evaluate(`FS.readFile('/vorkane/vorkane.ini', { encoding: 'utf8' })`));
  for (const [key, value] of [['key.a', '113'], ['config.skipmavuko', '1']])
    check(ini[key] === value, `${key} is ${ini[key]} in the settings file, expected ${value}`);
  // The greeting fades in from black, the title shows at once: the first frame drawn is the title.
  const first = await waitShot(browser, 'first-frame', 20, (shot) => sum(mean(shot, 0, 0, 640, 480)) > 6,
                               () => 'nothing drawn');
  check(first.width === 640 && first.height === 480, `a frame of ${first.width}x${first.height}`);
  // The page's how-to-play text names the key Mark has now.
  const howTo = await browser.evaluate(`document.getElementById('howto').textContent`);
  check(howTo.includes('Q is Mark') && !howTo.includes('Space is Mark'), `the how-to-play text: ${howTo}`);
  check(isTitle(first), `the first frame is no title (${titleDifference(first).toFixed(3)})`);
  // Q is Mark now.
  await browser.press('KeyQ', 100);
  await waitGameStarted(browser);

  // A damaged file reads as none: the defaults, and the game runs.
  await storePageFile(browser, '/vorkane/vorkane.ini', Buffer.from([0, 255, 91, 13, 200, 61, 10, 0, 7, 93]));
  await loadBy(browser, () => browser.evaluate('location.reload()'));
  const defaults = await panelState(browser);
  check(JSON.stringify(defaults) === JSON.stringify({ mark: 'Space', skip: false, canvas: '640x480' }),
        `with a damaged settings file: ${JSON.stringify(defaults)}`);
});

// Stored in place of the settings file, things the settings cannot replace: PATH is its place.
const unusableSettings = [
  ['a folder', `FS.mkdir(path); FS.writeFile(path + '/inside', 'x')`],
  // One byte more than a settings file may hold: one long comment.
  ['too large', `FS.writeFile(path, new Uint8Array((4 << 20) + 1).fill(59))`],
];

tests.unusable_settings = () => withPage(async (browser, base) => {
  const path = '/vorkane/vorkane.ini';
  await open(browser, base);
  for (const [name, make] of unusableSettings) {
    await changeStorage(browser, `const path = '${path}';
      if (FS.analyzePath(path).exists) FS.unlink(path);
      ${make}`);
    // The page as the player finds it: the stored thing reads as no settings.
    await loadBy(browser, () => browser.evaluate('location.reload()'));
    await browser.click('#key-a');
    await browser.press('KeyQ');
    await loadBy(browser, () => browser.click('#apply'));
    // The player learns after the reload that the stored file was replaced, and the new
    // settings hold.
    const { messages } = await browser.evaluate('window.vorkane');
    const panel = await panelState(browser);
    console.log(`${name}: ${JSON.stringify(messages)}, Mark is ${panel.mark}`);
    check(messages.length === 1 && messages[0].includes('settings file'),
          `${name}: after the reload the page says ${JSON.stringify(messages)}`);
    check(panel.mark === 'Q', `${name}: Mark is ${panel.mark} after the save`);
    const ini = iniValues(await browser.evaluate(`FS.readFile('${path}', { encoding: 'utf8' })`));
    check(ini['key.a'] === '113', `${name}: key.a is ${ini['key.a']} in the settings file`);
    // Said once: the next load has nothing to say.
    await loadBy(browser, () => browser.evaluate('location.reload()'));
    const later = await browser.evaluate('window.vorkane.messages');
    check(later.length === 0, `${name}: the next load says ${JSON.stringify(later)}`);
  }
});

tests.recording = () => withPage(async (browser, base) => {
  await open(browser, base + '?record=1');
  await waitTitle(browser, 'title');
  await browser.press('Space', 100);
  await waitGameStarted(browser);
  await hold(browser, 'ArrowLeft', () => sleep(2000));
  await browser.press('Escape', 100);
  await browser.waitFor(`window.vorkane.state === 'ended'`, 20, 'Escape to end the game');
  check(await browser.evaluate(`!document.getElementById('save').hidden`), 'no link to save the recording');
  await replayRecorded(browser, 'recording');
});

// The desktop's one line refusing the recording FILE, which it gives before it opens a window.
function desktopRefusal(file, name) {
  const desktop = spawnSync('env', ['-u', 'DISPLAY', options.game, '--play', file],
                            { cwd: dirname(file), encoding: 'utf8', timeout: 20000 });
  const lines = desktop.stderr.split('\n').filter(Boolean);
  check(desktop.status === 2 && lines.length === 1,
        `${name}: the desktop gave exit ${desktop.status} and ${JSON.stringify(lines)}`);
  return lines[0];
}

// Writes FILE as HEAD followed by zeros up to SIZE bytes.
function writeRecording(file, head, size = head.length) {
  writeFileSync(file, head);
  truncateSync(file, size);
}

const chosenPath = '/vorkane/chosen.vkr';
const recordingLimit = (browser) =>
  browser.evaluate(`Module.ccall('web_recording_max_bytes', 'number', [], [])`);

// Recordings the game refuses, from the won one and the largest size the reader takes: their
// first bytes and their size when zeros follow them; null stores none.
const badRecordings = [
  ['none stored', null],
  ['cut short', (won) => [won.subarray(0, 100)]],
  ['less its last bytes', (won) => [won.subarray(0, won.length - 10)]],
  ['words', () => [Buffer.from('not a recording at all, only words\n'.repeat(4))]],
  ['empty', () => [Buffer.alloc(0)]],
  ['too large', (won, limit) => [won, limit + 1]],
];

tests.bad_recording = () => withPage((browser, base) => inTemporaryFolder(async (dir) => {
  const won = readFileSync(join(options.data, 'won-game.vkr'));
  const file = join(dir, 'chosen.vkr');
  await open(browser, base);
  const limit = await recordingLimit(browser);
  for (const [name, make] of badRecordings) {
    rmSync(file, { force: true });
    if (make) {
      const [head, size] = make(won, limit);
      writeRecording(file, head, size);
      await storePageFile(browser, chosenPath, head, size);
    }
    const expected = desktopRefusal(file, name).replaceAll(file, chosenPath);
    await open(browser, base + '?play=chosen', 'ended');
    const { messages } = await browser.evaluate('window.vorkane');
    console.log(`${name}: ${JSON.stringify(messages)}`);
    check(messages.length === 1 && messages[0] === expected,
          `${name}: the page says ${JSON.stringify(messages)}, the desktop ${JSON.stringify(expected)}`);
    // What the game refused is gone from the page's storage: the next load finds no file.
    await open(browser, base + '?play=chosen', 'ended');
    check(!await pageFileExists(browser, chosenPath), `${name}: the refused file is still stored`);
  }
}));

// Picks FILE in the Watch panel's file picker, as the player does.
async function chooseRecording(browser, file) {
  const picker = await browser.send('Runtime.evaluate', {
    expression: `document.getElementById('chosen')`,
  });
  await browser.send('DOM.setFileInputFiles', { files: [file], objectId: picker.result.objectId });
}

// The Watch panel's picker: a file larger than the recording reader takes is refused at once, as
// the desktop refuses it, and never stored; a recording is stored and watched.
tests.chosen_recording = () => withPage((browser, base) => inTemporaryFolder(async (dir) => {
  const wonFile = join(options.data, 'won-game.vkr'), won = readFileSync(wonFile);
  await open(browser, base);
  const limit = await recordingLimit(browser);
  const largest = join(dir, 'largest.vkr'), large = join(dir, 'large.vkr');
  writeRecording(largest, won, limit);
  writeRecording(large, won, limit + 1);
  // The page's limit is the reader's: the desktop refuses as too large only the larger file.
  const tooLarge = 'is too large to be a recording';
  const atLimit = desktopRefusal(largest, 'the largest file'), above = desktopRefusal(large, 'a larger one');
  check(!atLimit.includes(tooLarge) && above.includes(tooLarge),
        `the desktop says ${JSON.stringify(atLimit)} at ${limit} bytes, ${JSON.stringify(above)} above`);

  await browser.evaluate('window.stale = true');
  await chooseRecording(browser, large);
  await browser.waitFor('window.vorkane.messages.length > 0', 10, 'the refusal');
  const { messages } = await browser.evaluate('window.vorkane');
  const expected = above.replaceAll(large, 'large.vkr');
  console.log(`a file too large: ${JSON.stringify(messages)}`);
  check(messages.length === 1 && messages[0] === expected,
        `the page says ${JSON.stringify(messages)}, the desktop ${JSON.stringify(expected)}`);
  check(await browser.evaluate('window.stale === true'), 'the page reloaded for a file too large');
  check(!await pageFileExists(browser, chosenPath), 'the file too large is stored');

  await loadBy(browser, () => chooseRecording(browser, wonFile));
  const stored = await readPageFile(browser, chosenPath);
  check(stored.equals(won), `the chosen recording is stored as ${stored.length} bytes`);
}));

// --- High scores: the games played in the page, kept with their recordings in its storage.

const scoresPath = '/vorkane/scores.txt';

// The table's rows as the panel shows them, their cells' texts; and its one line above them.
const scoresPanel = (browser) => browser.evaluate(`(() => ({
  note: document.getElementById('scores-note').textContent,
  rows: [...document.querySelectorAll('#scores tr.score')].map(
    (row) => [...row.cells].map((cell) => cell.textContent)) }))()`);

const keptRecordings = (browser) =>
  browser.evaluate(`FS.readdir('/vorkane').filter((name) => /^game-.*[.]vkr$/.test(name))`);

// Starts a game from the title and leaves it alone until it runs out, back on the title.
async function playUntilOver(browser) {
  await waitTitle(browser, 'title');
  await browser.press('Space', 100);
  await waitGameStarted(browser);
  await waitPlayState(browser, 1, 10, 'the game to begin');
  await waitPlayState(browser, 0, 120, 'the game left alone to end');
}

tests.scores = () => withPage((browser, base) => inTemporaryFolder(async (dir) => {
  await open(browser, base);
  const before = await scoresPanel(browser);
  check(before.note === 'No high scores yet.' && before.rows.length === 0,
        `before any game: ${JSON.stringify(before)}`);
  await playUntilOver(browser);
  await browser.waitFor(`document.querySelectorAll('#scores tr.score').length === 1`, 20,
                        'the game in the panel');
  const table = (await readPageFile(browser, scoresPath)).toString().split('\n');
  const [score, stages, noPar, under, at, over, date, recording] = table[1].split(' ');
  console.log(`kept: ${JSON.stringify(table)}`);
  check(table[0] === 'vorkane scores 1' && table.length === 3 && recording?.endsWith('.vkr'),
        `the stored table: ${JSON.stringify(table)}`);

  // The table and its recording outlive the page: they are in its storage.
  await loadBy(browser, () => browser.evaluate('location.reload()'));
  const after = await scoresPanel(browser);
  const row = after.rows[0] || [];
  console.log(`after the reload: ${JSON.stringify(after)}`);
  const shown = ['1', score, stages, under, at, over, noPar, date.slice(0, 10), 'Watch'];
  check(JSON.stringify(row) === JSON.stringify(shown),
        `after the reload the panel shows ${JSON.stringify(after)} for ${table[1]}`);
  check(JSON.stringify(await keptRecordings(browser)) === JSON.stringify([recording]),
        `the stored recordings: ${await keptRecordings(browser)}`);
  // Tab over the title shows the table there too, and hides it again.
  await waitTitle(browser, 'title');
  await browser.press('Tab', 100);
  await waitShot(browser, 'tab-table', 10, (shot) => !isTitle(shot), () => 'Tab showed no table');
  await browser.press('Tab', 100);
  await waitShot(browser, 'tab-title', 10, isTitle, () => 'Tab did not hide the table');

  // The kept recording is the game alone: replayed, it ends on the entry's score.
  const bytes = await readPageFile(browser, '/vorkane/' + recording);
  const file = join(dir, recording);
  writeFileSync(file, bytes);
  const run = spawnSync(options.sim, ['--replay', file, '--puzzle-dir', options.data, '--fields', 'score'],
                        { encoding: 'utf8', timeout: 60000, maxBuffer: 256 << 20 });
  const last = run.stdout.trim().split('\n').pop();
  console.log(`vorkane-sim --replay: exit ${run.status}, last line "${last}"`);
  check(run.status === 0 && last.endsWith(` score=${score}`),
        `vorkane-sim --replay: exit ${run.status}, last line "${last}"\n${run.stderr}`);

  // Watch plays it through the page's playback, to its end, and keeps no game of its own.
  await browser.evaluate(`document.getElementById('speed').value = '0'`);
  await loadBy(browser, () => browser.click('#scores tr.score button'), 'ended', 90);
  const { messages, watched } = await browser.evaluate('window.vorkane');
  console.log(`watched: ${watched[0]} of ${watched[1]} ticks, ${JSON.stringify(messages)}`);
  check(messages.length === 0 && watched[1] > 0 && watched[0] === watched[1],
        `Watch: ${watched[0]} of ${watched[1]} ticks, ${JSON.stringify(messages)}`);
  check(await browser.evaluate('location.search') === '?best=1&speed=0', 'Watch led elsewhere');
  check((await scoresPanel(browser)).rows.length === 1, 'watching changed the table');

  // A kept recording the game refuses is one line, and the table stays.
  await storePageFile(browser, '/vorkane/' + recording, bytes.subarray(0, 100));
  await open(browser, base + '?best=1', 'ended');
  const refused = await browser.evaluate('window.vorkane.messages');
  console.log(`a damaged kept recording: ${JSON.stringify(refused)}`);
  check(refused.length === 1 && refused[0].includes(recording), `the page says ${JSON.stringify(refused)}`);
  check((await scoresPanel(browser)).rows.length === 1, 'the damaged recording changed the table');
}));

// Stored tables the game does not read as one: their bytes, or null for a folder in the file's
// place. The last is the one a game is then played beside.
const damagedTables = [
  ['a folder', null],
  ['words', Buffer.from('these are not high scores\n')],
  ['a newer version', Buffer.from('vorkane scores 2\n5 1 0 0 0 0 2027-01-03T09:38:19Z game-1.vkr\n')],
  ['a recording elsewhere', Buffer.from('vorkane scores 1\n5 1 0 0 0 0 2027-01-03T09:38:19Z ../vorkane.ini\n')],
  ['binary', Buffer.from([0, 255, 10, 13, 200, 0, 10, 7])],
];

tests.damaged_scores = () => withPage(async (browser, base) => {
  await open(browser, base);
  for (const [name, bytes] of damagedTables) {
    if (bytes) {
      await changeStorage(browser, `const at = FS.analyzePath('${scoresPath}');
        if (at.exists && FS.isDir(at.object.mode)) FS.rmdir('${scoresPath}')`);
      await storePageFile(browser, scoresPath, bytes);
    } else {
      await changeStorage(browser, `FS.mkdir('${scoresPath}')`);
    }
    await loadBy(browser, () => browser.evaluate('location.reload()'));
    const { note, rows } = await scoresPanel(browser);
    const { messages } = await browser.evaluate('window.vorkane');
    console.log(`${name}: "${note}", ${JSON.stringify(messages)}`);
    check(note.startsWith('The stored high scores are damaged') && rows.length === 0,
          `${name}: the panel shows ${JSON.stringify({ note, rows })}`);
    check(messages.length === 1 && messages[0].includes('no high score is saved'),
          `${name}: the page says ${JSON.stringify(messages)}`);
  }
  // A game played to its end beside it is not kept, and the file stays as it was.
  await playUntilOver(browser);
  await loadBy(browser, () => browser.evaluate('location.reload()'));
  const planted = damagedTables[damagedTables.length - 1][1];
  const stored = await readPageFile(browser, scoresPath);
  check(stored.equals(planted), `the planted table is now ${JSON.stringify(stored.toString())}`);
  check((await keptRecordings(browser)).length === 0, 'a recording was kept beside a damaged table');
  check((await scoresPanel(browser)).note.startsWith('The stored high scores are damaged'),
        'the damaged table is no longer said to be');
  // Watching a high score of a damaged table is one line.
  await open(browser, base + '?best=1', 'ended');
  const { messages } = await browser.evaluate('window.vorkane');
  check(messages.length === 1, `?best=1 with a damaged table: ${JSON.stringify(messages)}`);
});

// --- The page as a window, a phone and a pad see it.

// What the player is in, as the page reads it from the game: 0 the title, 1 a game, 2 its
// pause menu.
const playState = (browser) => browser.evaluate(`Module.ccall('web_play_state', 'number', [], [])`);
const waitPlayState = (browser, state, seconds, what) =>
  browser.waitFor(`Module.ccall('web_play_state', 'number', [], []) === ${state}`, seconds, what);

// The largest 4:3 part in the middle of a shot, where the game draws its 640 x 480 screen, at
// 640 x 480.
function virtualScreen(shot) {
  const width = Math.min(shot.width, Math.round(shot.height * 4 / 3));
  const height = Math.min(shot.height, Math.round(shot.width * 3 / 4));
  const x = Math.floor((shot.width - width) / 2), y = Math.floor((shot.height - height) / 2);
  return pixels(execFileSync('/usr/bin/convert', ['png:-', '-crop', `${width}x${height}+${x}+${y}`,
    '+repage', '-resize', '640x480!', 'png:-'], { input: shot.png, maxBuffer: 64 << 20 }));
}
const showsTitle = (shot) => isTitle(virtualScreen(shot));

// The middle of the pause panel is bluer than red.
const pausePanel = (shot) => {
  const [r, , b] = mean(virtualScreen(shot), 220, 180, 200, 120);
  return b - r > 0.1 * 255;
};

// The canvas's box on the page, its drawing size and the window's size.
const canvasLayout = (browser) => browser.evaluate(`(() => {
  const canvas = document.getElementById('canvas'), r = canvas.getBoundingClientRect();
  return { box: [r.x, r.y, r.width, r.height].map(Math.round), frame: [canvas.width, canvas.height],
           window: [innerWidth, innerHeight] }; })()`);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Windows of the page: its size in the page's pixels, the screen's pixels to one of them, and
// the canvas's box and drawing size there. Beside the panel (320 wide) in a wide window, above
// it in an upright one; twice the page's pixels at most, and about 1920 x 1080 in all.
const pageWindows = [
  ['wide', 1400, 700, 1, [0, 0, 1080, 700], [1080, 700]],
  ['upright', 700, 900, 1, [0, 0, 700, 900], [700, 900]],
  ['twice as fine', 1000, 600, 2, [0, 0, 680, 600], [1360, 1200]],
  ['three times as fine', 1000, 600, 3, [0, 0, 680, 600], [1360, 1200]],
  ['large and fine', 2600, 1400, 2, [0, 0, 2280, 1400], [1837, 1128]],
];

tests.window = () => withPage(async (browser, base) => {
  await open(browser, base);
  await waitShot(browser, 'title', 20, async (shot) => showsTitle(shot) || (await browser.press('KeyZ', 100), false),
                 () => 'no title');
  for (const [name, width, height, scale, box, frame] of pageWindows) {
    await browser.viewport(width, height, { scale });
    await browser.waitFor(`(() => { const c = document.getElementById('canvas');
      return c.width === ${frame[0]} && c.height === ${frame[1]}; })()`, 10, `the ${name} window's frame`)
      .catch(async (error) => { console.log(JSON.stringify(await canvasLayout(browser))); throw error; });
    const layout = await canvasLayout(browser);
    console.log(`${name} window: ${JSON.stringify(layout)}`);
    check(same(layout.box, box), `${name}: the canvas's box is ${layout.box}, expected ${box}`);
  }
  // The scene fills a wide window and the 4:3 screen stands in its middle: the title there, dark
  // bars beside it.
  await browser.viewport(1400, 700);
  const shot = await waitShot(browser, 'wide-title', 20, showsTitle, (s) =>
    `no title in the middle (difference ${titleDifference(virtualScreen(s)).toFixed(3)})`);
  check(shot.width === 1080 && shot.height === 700, `a shot of ${shot.width}x${shot.height}`);
  const bars = [mean(shot, 0, 0, 60, 700), mean(shot, 1020, 0, 60, 700)];
  check(bars.every((bar) => sum(bar) < 30), `the bars beside the title are ${JSON.stringify(bars)}`);

  // Full screen, by its button or by F11, and back by F11 (the panel and its button are not in
  // the full screen): the canvas fills the whole window, then goes back beside the panel.
  for (const [enter, leave] of [['button', 'F11'], ['F11', 'F11']]) {
    const toggle = (how) => how === 'F11' ? browser.press('F11') : browser.click('#fullscreen');
    await toggle(enter);
    await browser.waitFor(`document.fullscreenElement?.id === 'stage'`, 10, `full screen by the ${enter}`);
    await browser.waitFor(`(() => { const c = document.getElementById('canvas');
      return c.width === innerWidth && c.height === innerHeight; })()`, 10, 'the canvas to fill the screen');
    const full = await canvasLayout(browser);
    check(same(full.box, [0, 0, ...full.window]), `full screen by the ${enter}: ${JSON.stringify(full)}`);
    await toggle(leave);
    await browser.waitFor(`!document.fullscreenElement`, 10, `the window again by the ${leave}`);
    await browser.waitFor(`document.getElementById('canvas').width === 1080`, 10, 'the canvas beside the panel');
  }
  // Folded, the panel leaves the canvas all but a strip of the window.
  await browser.click('#fold');
  await browser.waitFor(`document.getElementById('canvas').width > 1280`, 10, 'the folded panel');
  const folded = await canvasLayout(browser);
  check( same(folded.frame, folded.box.slice(2)), `folded: ${JSON.stringify(folded)}`);
  await browser.click('#fold');
  await browser.waitFor(`document.getElementById('canvas').width === 1080`, 10, 'the panel open again');
  // The loading showed its progress, up to all of the download.
  const loading = await browser.evaluate('window.vorkane.loading');
  const [done, total] = loading.at(-1) || [];
  check(loading.length >= 1 && total > 1000000 && done === total, `the loading's steps: ${JSON.stringify(loading)}`);
});

// A tap: a finger down on SELECTOR (or [x, y]) and up, each held until the game drew two frames.
async function tap(browser, where) {
  await browser.touch('touchStart', where);
  await browser.settle(60);
  await browser.touch('touchEnd', where);
  await browser.settle(60);
}

// Taps WHERE until the game is in STATE, for at most SECONDS: the rules refuse a pause in some
// moments, as they refuse a key's.
async function tapUntil(browser, where, state, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (await playState(browser) !== state) {
    if (Date.now() > end) throw new Failure(`${what}: still ${await playState(browser)} after ${seconds} s`);
    await tap(browser, where);
  }
}

const touchControls = ['#t-up', '#t-down', '#t-left', '#t-right', '#t-mark', '#t-advantage',
                       '#t-fastforward', '#t-pause'];

// On a phone: the page at the phone's width, the canvas filling its screen under controls a
// finger can hit, a tap on the title to start, and a game played by touch alone, recorded; the
// recording replays with every check value agreeing.
tests.touch = () => withPage(async (browser, base) => {
  await browser.viewport(390, 844, { scale: 3, mobile: true });
  await open(browser, base + '?record=1');
  const layout = await canvasLayout(browser);
  check(same(layout.window, [390, 844]) && same(layout.box, [0, 0, 390, 844]),
        `on the phone: ${JSON.stringify(layout)}`);
  const boxes = await browser.evaluate(`${JSON.stringify(touchControls)}.map((s) => {
    const r = document.querySelector(s).getBoundingClientRect(); return [s, r.left, r.top, r.right, r.bottom]; })`);
  for (const [name, left, top, right, bottom] of boxes) {
    check(right - left >= 48 && bottom - top >= 48, `${name} is ${right - left} x ${bottom - top}`);
    check(left >= 0 && top >= 0 && right <= 390 && bottom <= 844, `${name} is off the canvas`);
    for (const [other, l, t, r, b] of boxes)
      check(other === name || left >= r || right <= l || top >= b || bottom <= t, `${name} overlaps ${other}`);
  }
  // The greeting ends on the FastForward control; a tap on the title starts a game.
  await waitShot(browser, 'title', 20, async (shot) => showsTitle(shot) || (await tap(browser, '#t-fastforward'), false),
                 () => 'no title');
  await tap(browser, [195, 200]);
  await waitShot(browser, 'started', 20, (shot) => !showsTitle(shot), () => 'the tap did not start a game');
  await browser.touch('touchStart', '#t-left');
  await sleep(1000);
  await browser.touch('touchEnd', '#t-left');
  await tapUntil(browser, '#t-pause', 2, 20, 'the Pause control');
  await waitShot(browser, 'paused', 10, pausePanel, () => 'no pause panel');
  // The menu opens on RESUME: two steps down to QUIT.
  await tap(browser, '#t-down');
  await tap(browser, '#t-down');
  await tap(browser, '#t-mark');
  await waitPlayState(browser, 0, 20, 'QUIT to the title');
  await browser.press('Escape', 100);
  await browser.waitFor(`window.vorkane.state === 'ended'`, 20, 'Escape to end the game');
  await replayRecorded(browser, 'played by touch');
});

// A pad the browser gives the page after it loaded, in its second slot, as browsers expose pads
// once a button is pressed: Chromium has no pad of its own here, so the page's list of pads is
// the test's.
const testPads = `window.testPads = [null, null, null, null];
  Object.defineProperty(navigator, 'getGamepads', { value: () => window.testPads, configurable: true });`;

tests.pad = () => withPage(async (browser, base) => {
  const { walk } = leftEdge(browser);
  await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: testPads });
  await open(browser, base);
  await waitTitle(browser, 'title');
  await browser.evaluate(`(() => {
    const pad = { id: 'test pad', index: 1, connected: true, mapping: 'standard', timestamp: 0,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 16 }, () => ({ pressed: false, touched: false, value: 0 })) };
    testPads[1] = pad;
    window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad })); })()`);
  const button = (n, down) => browser.evaluate(`Object.assign(testPads[1].buttons[${n}],
    { pressed: ${down}, touched: ${down}, value: ${down ? 1 : 0} }), 0`);
  const stick = (x) => browser.evaluate(`testPads[1].axes[0] = ${x}`);
  const pressButton = async (n) => {
    await button(n, true);
    await browser.settle(100);
    await button(n, false);
    await browser.settle(100);
  };
  // The settings' pad bindings: Mark on button 1, Pause on button 11, the stick's first axis.
  await pressButton(1);
  await waitGameStarted(browser);
  await walk(async (body) => {
    await stick(-1);
    try {
      return await body();
    } finally {
      await stick(0);
    }
  });
  const end = Date.now() + 20000;
  while (await playState(browser) !== 2 && Date.now() < end) await pressButton(11);
  check(await playState(browser) === 2, 'the pad\'s Pause did not pause');
  await waitShot(browser, 'paused', 10, pausePanel, () => 'no pause panel');
});

// Presses CODE until the game is in STATE, for at most SECONDS.
async function pressUntil(browser, code, state, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (await playState(browser) !== state) {
    if (Date.now() > end) throw new Failure(`${what}: still ${await playState(browser)} after ${seconds} s`);
    await browser.press(code, 100);
  }
}

// Keys reach the game unless the panel takes them for a binding; a hidden page, and one that
// lost the focus, pauses the game.
tests.focus = () => withPage(async (browser, base) => {
  await open(browser, base);
  await waitTitle(browser, 'title');
  await browser.press('Space', 100);
  await waitGameStarted(browser);
  // With the Speed list focused, as a click or Tab leaves it, V pauses and the arrows move in
  // the menu, not in the list.
  await browser.evaluate(`document.getElementById('speed').focus()`);
  await pressUntil(browser, 'KeyV', 2, 20, 'V with the Speed list focused');
  await browser.press('ArrowDown', 100);
  const speed = await browser.evaluate(`document.getElementById('speed').value`);
  check(speed === '1', `the arrow changed the Speed list to ${speed}`);
  await pressUntil(browser, 'KeyV', 1, 10, 'V to resume');
  // A key the panel takes for a binding is not the game's.
  await browser.click('#key-e');
  await browser.press('KeyQ', 100);
  await browser.settle(200);
  const bound = await browser.evaluate(`document.getElementById('key-e').textContent`);
  check(bound === 'Q' && await playState(browser) === 1, `Q for Pause's binding: ${bound}, state ${await playState(browser)}`);

  // Another tab hides the page: once it shows again, the game is in its pause menu.
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  await browser.waitFor('document.hidden', 10, 'the page hidden');
  await browser.send('Target.closeTarget', { targetId });
  await browser.waitFor('!document.hidden', 10, 'the page shown again');
  await waitPlayState(browser, 2, 10, 'the pause menu after the page was hidden');
  await waitShot(browser, 'paused-hidden', 10, pausePanel, () => 'no pause panel');
  // The window losing the focus (which headless Chromium never does by itself) pauses too.
  await pressUntil(browser, 'KeyV', 1, 10, 'the game running again');
  await browser.evaluate(`window.dispatchEvent(new FocusEvent('blur'))`);
  await waitPlayState(browser, 2, 10, 'the pause menu after the focus went');
  await waitShot(browser, 'paused-blurred', 10, pausePanel, () => 'no pause panel');
  await browser.evaluate(`window.dispatchEvent(new FocusEvent('focus'))`);
});

// The README's "How to play" paragraphs, which the desktop's text is held to.
function readmeHowToPlay() {
  const readme = readFileSync(join(options.data, '..', 'README.md'), 'utf8');
  const section = readme.split('\n## How to play\n')[1].split('\n## ')[0];
  return section.split(/\n\s*\n/).map((p) => p.replace(/\s+/g, ' ').trim()).filter(Boolean);
}

// The desktop's how-to-play text, beside the canvas.
tests.how_to_play = () => withPage(async (browser, base) => {
  await open(browser, base);
  const { paragraphs, box } = await browser.evaluate(`(() => {
    const howTo = document.getElementById('howto'), r = howTo.getBoundingClientRect();
    return { paragraphs: [...howTo.querySelectorAll('p')].map((p) => p.textContent),
             box: [r.left, r.width] }; })()`);
  const desktop = readmeHowToPlay();
  check(same(paragraphs, desktop), `the page's text:\n${paragraphs.join('\n')}\nthe desktop's:\n${desktop.join('\n')}`);
  check(box[0] >= 640 && box[1] > 200, `the text's box is ${box}`);
  // F1, which the text names, shows the help over the title and takes it away, as on the desktop.
  await waitTitle(browser, 'title');
  await browser.press('F1', 100);
  await waitShot(browser, 'help', 10, (shot) => !isTitle(shot), () => 'F1 showed no help');
  await browser.press('F1', 100);
  await waitShot(browser, 'title-again', 10, isTitle, () => 'F1 left the help up');
});

// Addresses the page is given, and what it shows: a game running, or ended with one message.
const addresses = [
  ['a path for a name', '?play=../../vorkane/vorkane.ini', 'ended', 1],
  ['an empty name', '?play=', 'ended', 1],
  ['a name too long', '?play=' + 'x'.repeat(65), 'ended', 1],
  ['no such recording', '?play=nosuch', 'ended', 1],
  ['a speed that is none', '?play=won-game&speed=fast', 'running', 0],
  ['broken escapes', '?play=%E0%A4%A&record=%%', 'ended', 1],
  ['a record that is not 1', '?record=yes&x=%00', 'running', 0],
  ['a high score of no number', '?best=first', 'ended', 1],
  ['a high score 0', '?best=0', 'ended', 1],
  ['a high score the table has not', '?best=7', 'ended', 1],
  ['a high score past any number', '?best=' + '9'.repeat(40), 'ended', 1],
];

tests.bad_address = () => withPage(async (browser, base) => {
  for (const [name, search, state, lines] of addresses) {
    await open(browser, base + search + '#' + '%'.repeat(10), state);
    const { messages } = await browser.evaluate('window.vorkane');
    console.log(`${name}: ${state}, ${JSON.stringify(messages)}`);
    check(messages.length === lines, `${name}: the page says ${JSON.stringify(messages)}`);
  }
});

// --- The run.

const watchdog = setTimeout(() => {
  console.log('FAIL: out of time');
  for (const browser of browsers) browser.kill();
  process.exit(1);
}, Number(options.limit || 100) * 1000);

let failed = false;
for (const name of cases) {
  if (!tests[name]) {
    console.log(`unknown case ${name}; the cases: ${Object.keys(tests).join(' ')}`);
    process.exit(2);
  }
  if (options.shots) {
    shots = join(options.shots, name);
    rmSync(shots, { recursive: true, force: true });
    mkdirSync(shots, { recursive: true });
  }
  try {
    await tests[name]();
    console.log(`ok ${name}`);
  } catch (error) {
    failed = true;
    console.log(`FAIL ${name}: ${error instanceof Failure ? error.message : error.stack}`);
  }
}
clearTimeout(watchdog);
process.exit(failed ? 1 : 0);
