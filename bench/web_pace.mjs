// The page's pace in headless Chromium with SwiftShader: ticks and frames a second on the title
// screen and in a busy stage (the won game's last stage, watched at 1x from tick 200000 or
// FROM_TICK), and the page's download size with gzip. Usage: node --experimental-websocket
// bench/web_pace.mjs PAGE_FOLDER [SECONDS [FROM_TICK]]
import { launch, sleep } from '../tests/web/browser.mjs';
import { serve } from '../tools/web/serve.mjs';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [folder, secondsText = '10', fromText = '200000'] = process.argv.slice(2);
const seconds = Number(secondsText);
const from = Number(fromText);
if (!folder || !(seconds > 0) || !(from >= 5000 && from < 208000)) {
  console.error('usage: web_pace.mjs PAGE_FOLDER [SECONDS [FROM_TICK]]');
  process.exit(2);
}

const counter = (name) => `Module.ccall('${name}', 'number', [], [])`;
const sample = (browser) =>
  browser.evaluate(`[performance.now(), ${counter('web_frames_drawn')}, ${counter('web_watched_ticks')}]`);

// Frames and ticks a second over SECONDS of the page as it is.
async function pace(browser) {
  const [t0, f0, k0] = await sample(browser);
  await sleep(seconds * 1000);
  const [t1, f1, k1] = await sample(browser);
  const per = (a, b) => ((b - a) * 1000 / (t1 - t0)).toFixed(1);
  return { frames: per(f0, f1), ticks: per(k0, k1) };
}

const server = await serve(folder);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
try {
  // The canvas fills the page's window beside the panel: 640 x 480 here.
  await browser.viewport(960, 480);
  await browser.navigate(base + '?play=won-game&speed=0');
  await browser.waitFor(`window.vorkane && window.vorkane.state === 'running'`, 60, 'the page');
  // The page itself slows down to 16x near the tick and to 1x at it, so every run watches the
  // same stretch of the game, give or take a frame's 48 ticks.
  await browser.evaluate(`(function slow() {
    const ticks = ${counter('web_watched_ticks')};
    const speed = ticks >= ${from} ? 1 : ticks >= ${from - 5000} ? 16 : 0;
    Module.ccall('web_set_watch_speed', null, ['number'], [speed]);
    if (speed !== 1) requestAnimationFrame(slow);
  })()`);
  await browser.waitFor(`${counter('web_watched_ticks')} >= ${from}`, 120, `tick ${from}`);
  await sleep(1000);
  const busy = await pace(browser);
  console.log(`busy stage from tick ${from}: ${busy.ticks} ticks/s, ${busy.frames} frames/s`);

  await browser.navigate(base);
  await browser.waitFor(`window.vorkane && window.vorkane.state === 'running'`, 60, 'the title');
  await sleep(1000);
  const title = await pace(browser);
  console.log(`greeting and title: ${title.frames} frames/s`);
} finally {
  await browser.close();
  server.close();
}

let total = 0;
for (const name of readdirSync(folder).sort()) {
  const size = gzipSync(readFileSync(join(folder, name)), { level: 9 }).length;
  total += size;
  console.log(`${name}: ${size} bytes with gzip`);
}
console.log(`download: ${total} bytes with gzip`);
