// The page's pace in headless Chromium with SwiftShader: ticks and frames a second on the title
// screen and in a busy stage (the won game's last stage, watched at 1x from tick 200000 or
// FROM_TICK), and the page's download size with gzip. Run with --help for the options.
import { launch, sleep } from '../tests/web/browser.mjs';
import { serve } from '../tools/web/serve.mjs';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const usage = 'usage: node --experimental-websocket bench/web_pace.mjs [--size WxH] [--cpus LIST] ' +
  '[--draws] PAGE_FOLDER [SECONDS [FROM_TICK]]';
const help = `${usage}
  --size WxH   the canvas's drawing size in pixels (640x480); the page's panel stays beside it
  --cpus LIST  Chromium and all it starts pinned to these CPUs, as taskset -c takes them ("0,1")
  --draws      also count the WebGL draw calls a frame and time the page's own frame callback
               (hooks around them)
  SECONDS      how long each stretch is measured (10); FROM_TICK where the busy stretch starts
               (200000, from 5000 on; the stretch must end within the won game)`;

// The page's canvas takes the window's width less the panel's 320 pixels, at most 1920 x 1080.
const panelWidth = 320;
const maxFramePixels = 1920 * 1080;

function bad(message) {
  console.error(`web_pace.mjs: ${message}`);
  console.error(usage);
  process.exit(2);
}

function parseArguments(args) {
  const options = { width: 640, height: 480, cpus: undefined, draws: false, rest: [] };
  for (let i = 0; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--help') {
      console.log(help);
      process.exit(0);
    } else if (arg === '--size') {
      const match = /^([0-9]{1,4})x([0-9]{1,4})$/.exec(args[++i] || '');
      if (!match) bad('--size needs WIDTHxHEIGHT, such as 1280x960');
      options.width = Number(match[1]);
      options.height = Number(match[2]);
      // A canvas as tall as it is wide or taller puts the panel below it, out of the measure.
      if (options.width < 320 || options.height < 240 || options.width <= options.height ||
          options.width * options.height > maxFramePixels)
        bad('--size must be at least 320x240, wider than tall, and at most 1920 x 1080 pixels');
    } else if (arg === '--cpus') {
      options.cpus = args[++i] || '';
      if (!/^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$/.test(options.cpus))
        bad('--cpus needs a list of CPUs such as 0,1 or 0-3');
    } else if (arg === '--draws') {
      options.draws = true;
    } else if (arg.startsWith('--')) {
      bad(`unknown option "${arg}"`);
    } else {
      options.rest.push(arg);
    }
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));
const [folder, secondsText = '10', fromText = '200000', extra] = options.rest;
const seconds = Number(secondsText);
const from = Number(fromText);
if (!folder || extra !== undefined) bad("needs the page's folder, and at most SECONDS and FROM_TICK");
if (!(seconds > 0)) bad(`SECONDS must be a number above 0, not "${secondsText}"`);
if (!(Number.isInteger(from) && from >= 5000))
  bad(`FROM_TICK must be a whole number from 5000 on, not "${fromText}"`);

// Counts every WebGL draw call the page makes, and the milliseconds spent in its animation frame
// callbacks (the rules, the drawing calls and the emulation of GL), before the page's own script runs.
const drawCounter = `(() => {
  window.webPaceDraws = 0;
  window.webPaceScript = 0;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try { callback(time); } finally { window.webPaceScript += performance.now() - start; }
  });
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const context = getContext.apply(this, args);
    if (context && context.drawArrays && !context.webPaceCounted) {
      context.webPaceCounted = true;
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = context[name].bind(context);
        context[name] = (...a) => { ++window.webPaceDraws; return draw(...a); };
      }
    }
    return context;
  };
})()`;

const counter = (name) => `Module.ccall('${name}', 'number', [], [])`;
const sample = (browser) =>
  browser.evaluate(`[performance.now(), ${counter('web_frames_drawn')}, ${counter('web_watched_ticks')},
                     window.webPaceDraws || 0, window.webPaceScript || 0]`);

// Frames and ticks a second over SECONDS of the page as it is.
async function pace(browser) {
  const [t0, f0, k0, d0, s0] = await sample(browser);
  await sleep(seconds * 1000);
  const [t1, f1, k1, d1, s1] = await sample(browser);
  const per = (a, b) => ((b - a) * 1000 / (t1 - t0)).toFixed(1);
  const frames = Math.max(1, f1 - f0);
  const draws = options.draws ?
    `, ${((d1 - d0) / frames).toFixed(1)} draws/frame, ${((s1 - s0) / frames).toFixed(2)} ms of script/frame` : '';
  return { frames: per(f0, f1), ticks: per(k0, k1), draws };
}

// The canvas's drawing size must be the one asked for, or the figures measure another.
async function checkCanvas(browser) {
  const size = await browser.evaluate(`[document.getElementById('canvas').width, document.getElementById('canvas').height]`);
  if (size[0] !== options.width || size[1] !== options.height)
    throw new Error(`the canvas is ${size[0]}x${size[1]}, not ${options.width}x${options.height}`);
}

const server = await serve(folder);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch({ cpus: options.cpus });
try {
  await browser.viewport(options.width + panelWidth, options.height);
  if (options.draws) await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: drawCounter });
  await browser.navigate(base + '?play=won-game&speed=0');
  await browser.waitFor(`window.vorkane && window.vorkane.state === 'running'`, 60, 'the page');
  // The stretch, with a second to settle, must end before the game does: at 1x, 50 ticks a second.
  const length = await browser.evaluate(counter('web_recording_ticks'));
  if (from + (seconds + 2) * 50 > length)
    throw new Error(`the won game has ${length} ticks: FROM_TICK and SECONDS must end before it`);
  // The page itself slows down as it nears the tick, to 1x at it, so every run watches the same
  // stretch of the game, give or take a frame's ticks. As fast as it goes, one frame may run
  // 15000 ticks; then each frame's speed takes it a hundredth of the way left.
  await browser.evaluate(`(function slow() {
    const ticks = ${counter('web_watched_ticks')};
    const left = ${from} - ticks;
    const speed = left <= 0 ? 1 : left > 30000 ? 0 : Math.max(1, Math.floor(left / 100));
    Module.ccall('web_set_watch_speed', null, ['number'], [speed]);
    if (speed !== 1) requestAnimationFrame(slow);
  })()`);
  await browser.waitFor(`${counter('web_watched_ticks')} >= ${from}`, 120, `tick ${from}`);
  await sleep(1000);
  await checkCanvas(browser);
  const busy = await pace(browser);
  if (Number(busy.frames) === 0) throw new Error(`no frame drawn in ${seconds} s of the busy stage`);
  console.log(`canvas ${options.width}x${options.height}${options.cpus ? `, CPUs ${options.cpus}` : ''}`);
  console.log(`busy stage from tick ${from}: ${busy.ticks} ticks/s, ${busy.frames} frames/s${busy.draws}`);

  await browser.navigate(base);
  await browser.waitFor(`window.vorkane && window.vorkane.state === 'running'`, 60, 'the title');
  await sleep(1000);
  const title = await pace(browser);
  console.log(`greeting and title: ${title.frames} frames/s${title.draws}`);
} catch (error) {
  console.error(`web_pace.mjs: ${error.message}`);
  process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
if (process.exitCode) process.exit();

let total = 0;
for (const name of readdirSync(folder).sort()) {
  const size = gzipSync(readFileSync(join(folder, name)), { level: 9 }).length;
  total += size;
  console.log(`${name}: ${size} bytes with gzip`);
}
console.log(`download: ${total} bytes with gzip`);
