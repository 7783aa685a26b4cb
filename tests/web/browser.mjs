// A headless Chromium driven in real time through the DevTools protocol: one page, its keys,
// its script and its screenshots. Node's own WebSocket client (node --experimental-websocket).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Starts Chromium with a fresh profile, or the one in PROFILE to keep its storage across runs;
// CPUS (a taskset list such as "0,1") pins it and every process it starts to those CPUs.
export async function launch({ width = 1000, height = 700, profile, cpus } = {}) {
  const dir = profile || mkdtempSync(join(tmpdir(), 'vorkane-chromium-'));
  const command = cpus ? ['taskset', '-c', cpus, 'chromium'] : ['chromium'];
  const chromium = spawn(command[0], [...command.slice(1),
    '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', `--user-data-dir=${dir}`, `--window-size=${width},${height}`,
    '--no-first-run', '--no-default-browser-check', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  chromium.stderr.resume();
  let port;
  for (let i = 0; i < 200 && !port; ++i) {
    await sleep(50);
    try {
      port = readFileSync(join(dir, 'DevToolsActivePort'), 'utf8').split('\n')[0];
    } catch {}
  }
  const browser = new Browser(chromium, dir, !profile);
  try {
    if (!port) throw new Error('Chromium did not open its DevTools port');
    const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = targets.find((t) => t.type === 'page');
    await browser.connect(page.webSocketDebuggerUrl);
  } catch (error) {
    browser.kill();
    throw error;
  }
  return browser;
}

class Browser {
  constructor(process, dir, ownsProfile) {
    this.process = process;
    this.dir = dir;
    this.ownsProfile = ownsProfile;
    this.nextId = 1;
    this.pending = new Map();
    this.console = [];
    this.errors = [];
  }

  connect(url) {
    this.socket = new WebSocket(url);
    this.socket.onmessage = (message) => {
      const reply = JSON.parse(message.data);
      if (reply.id && this.pending.has(reply.id)) {
        const { done, fail } = this.pending.get(reply.id);
        this.pending.delete(reply.id);
        if (reply.error) fail(new Error(reply.error.message));
        else done(reply.result);
      } else if (reply.method === 'Runtime.consoleAPICalled') {
        this.console.push(reply.params.args.map((a) => a.value).join(' '));
      } else if (reply.method === 'Runtime.exceptionThrown') {
        const details = reply.params.exceptionDetails;
        this.errors.push(details.exception?.description || JSON.stringify(details));
      }
    };
    return new Promise((done, fail) => {
      this.socket.onopen = async () => {
        await this.send('Page.enable');
        await this.send('Runtime.enable');
        done();
      };
      this.socket.onerror = () => fail(new Error('no DevTools connection'));
    });
  }

  // A hung page answers nothing: every call fails after SECONDS instead of waiting for ever.
  send(method, params = {}, seconds = 30) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((done, fail) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        fail(new Error(`no answer to ${method} within ${seconds} s`));
      }, seconds * 1000);
      this.pending.set(id, {
        done: (value) => { clearTimeout(timer); done(value); },
        fail: (error) => { clearTimeout(timer); fail(error); },
      });
    });
  }

  // The value of a script expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (result.exceptionDetails)
      throw new Error(`in the page: ${result.exceptionDetails.exception?.description}`);
    return result.result.value;
  }

  async navigate(url) {
    await this.send('Page.navigate', { url });
  }

  // Waits until the expression is true in the page, for at most SECONDS. An uncaught exception
  // in the page meanwhile ends the wait: a program that trapped never gets there.
  async waitFor(expression, seconds, what) {
    const end = Date.now() + seconds * 1000;
    const errors = this.errors.length;
    while (Date.now() < end) {
      try {
        if (await this.evaluate(expression)) return;
      } catch {}
      if (this.errors.length > errors)
        throw new Error(`the page failed waiting for ${what || expression}: ${this.errors[errors]}`);
      await sleep(100);
    }
    throw new Error(`timed out after ${seconds} s waiting for ${what || expression}`);
  }

  // Key events as the keyboard gives them: KEY is a DOM key code name ("Space", "ArrowLeft").
  async key(type, code) {
    const keys = {
      Space: [' ', 32], ArrowLeft: ['ArrowLeft', 37], ArrowUp: ['ArrowUp', 38],
      ArrowRight: ['ArrowRight', 39], ArrowDown: ['ArrowDown', 40], Escape: ['Escape', 27],
      KeyV: ['v', 86], KeyZ: ['z', 90], KeyX: ['x', 88], ShiftLeft: ['Shift', 16],
      KeyQ: ['q', 81], F1: ['F1', 112], F11: ['F11', 122], Tab: ['Tab', 9],
    };
    const [key, keyCode] = keys[code];
    await this.send('Input.dispatchKeyEvent', {
      type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
      text: type === 'keyDown' && key.length === 1 ? key : undefined,
    });
  }

  // The page's window as WIDTH x HEIGHT of the page's pixels, SCALE screen pixels each; MOBILE
  // emulates a phone's screen, with touch events. It holds across loads.
  async viewport(width, height, { scale = 1, mobile = false } = {}) {
    await this.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: scale, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: 5 });
  }

  // The middle of the element SELECTOR in the page's window, or null when it shows nowhere.
  center(selector) {
    return this.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      const r = e && e.getBoundingClientRect();
      return r && r.width > 0 ? [r.x + r.width / 2, r.y + r.height / 2] : null; })()`);
  }

  // A finger put down on the middle of SELECTOR (or at [X, Y]), or lifted: TYPE is
  // touchStart or touchEnd.
  async touch(type, where) {
    const [x, y] = typeof where === 'string' ? await this.center(where) : where;
    await this.send('Input.dispatchTouchEvent',
                    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }

  // A left click in the middle of the element SELECTOR picks, as the mouse gives it: it also
  // moves the keyboard's focus there.
  async click(selector) {
    const [x, y] = await this.evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({ block: 'center' }); const r = e.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  // Frames the game has drawn, or null while no game runs in the page.
  async framesDrawn() {
    try {
      return await this.evaluate(`window.vorkane && window.vorkane.state === 'running' ?
        Module.ccall('web_frames_drawn', 'number', [], []) : null`);
    } catch {
      return null;
    }
  }

  // Waits HOLD_MS, and on until the game has drawn two more frames: the page samples the keys
  // once a frame, so on a loaded machine a press and release within one frame would go unseen.
  async settle(holdMs) {
    const start = await this.framesDrawn();
    await sleep(holdMs);
    if (start === null) return;
    const end = Date.now() + 5000;
    while (Date.now() < end) {
      const now = await this.framesDrawn();
      if (now === null || now >= start + 2) return;
      await sleep(10);
    }
  }

  async press(code, holdMs = 60) {
    await this.key('keyDown', code);
    await this.settle(holdMs);
    await this.key('keyUp', code);
    await this.settle(holdMs);
  }

  // A PNG of the canvas's area of the page, as a Buffer. The clip is in the document's
  // coordinates: a page scrolled, as a reload leaves it, moves the canvas in the window only.
  async screenshot() {
    const box = await this.evaluate(`(() => { const r = document.getElementById('canvas')
      .getBoundingClientRect(); return [r.x + scrollX, r.y + scrollY, r.width, r.height]; })()`);
    const shot = await this.send('Page.captureScreenshot', {
      format: 'png', clip: { x: box[0], y: box[1], width: box[2], height: box[3], scale: 1 },
    });
    return Buffer.from(shot.data, 'base64');
  }

  // Ends Chromium's whole process group at once (its helpers would go on writing into the
  // profile), also from a timer where nothing can be awaited, and removes its own profile.
  kill() {
    try {
      process.kill(-this.process.pid, 'SIGKILL');
    } catch {}
    if (this.ownsProfile)
      rmSync(this.dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }

  async close() {
    try {
      this.socket.close();
    } catch {}
    const exited = new Promise((done) => this.process.once('exit', done));
    this.kill();
    await exited;
  }
}

export { sleep };
