// The page's local server, run as scripts/web --serve runs it, asked over raw sockets: whatever a
// request holds, it is answered, nothing outside the folder is served, and the server goes on.
//   node serve_test.mjs
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { strict as assert } from 'node:assert';

const serverScript = new URL('../../tools/web/serve.mjs', import.meta.url).pathname;
const secret = 'a file beside the served folder';

// The answer to one request line's TARGET (a string of bytes), read whole; with HEAD_ONLY the
// connection is dropped once the headers are in. A request left unanswered fails, rather than
// hang the run, once nothing has come for a long while.
function ask(port, target, headOnly = false) {
  return new Promise((done, fail) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    const answer = () => {
      const bytes = Buffer.concat(chunks);
      const end = bytes.indexOf('\r\n\r\n');
      if (end < 0) return null;
      const [statusLine, ...lines] = bytes.subarray(0, end).toString('latin1').split('\r\n');
      const headers = {};
      for (const line of lines) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      return { status: Number(statusLine.split(' ')[1]), headers, body: bytes.subarray(end + 4) };
    };
    socket.on('data', (chunk) => {
      chunks.push(chunk);
      if (headOnly && answer()) {
        socket.destroy();
        done(answer());
      }
    });
    socket.on('end', () => {
      const got = answer();
      if (got) done(got);
      else fail(new Error(`no answer to ${JSON.stringify(target)}`));
    });
    socket.on('error', fail);
    socket.setTimeout(20000, () => {
      socket.destroy();
      fail(new Error(`no answer to ${JSON.stringify(target)}`));
    });
    socket.write(Buffer.from(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`,
                             'latin1'));
  });
}

describe('the page server', () => {
  let dir, server, port;
  const page = '<!doctype html><title>page</title>\n';
  const script = 'console.log("script");\n'.repeat(1000);

  before(async () => {
    dir = mkdtempSync(join(tmpdir(), 'vorkane-serve-'));
    const root = join(dir, 'page');
    mkdirSync(join(root, 'sub'), { recursive: true });
    mkdirSync(join(root, 'empty'));
    writeFileSync(join(dir, 'secret.txt'), secret);
    writeFileSync(join(root, 'index.html'), page);
    writeFileSync(join(root, 'index.js'), script);
    writeFileSync(join(root, 'sub', 'index.html'), 'sub');
    symlinkSync(join(dir, 'secret.txt'), join(root, 'outside'));
    symlinkSync(dir, join(root, 'outside-folder'));
    symlinkSync('index.js', join(root, 'inside'));
    symlinkSync('loop', join(root, 'loop'));
    execFileSync('mkfifo', [join(root, 'pipe')]);
    // Larger than any file a whole read takes in: only a stream serves it. Sparse, so it costs
    // no disk.
    writeFileSync(join(root, 'huge.data'), '');
    truncateSync(join(root, 'huge.data'), 3 * 2 ** 30);

    server = spawn(process.execPath, [serverScript, root, '--port', '0'],
                   { stdio: ['ignore', 'pipe', 'inherit'] });
    const line = await new Promise((done) => {
      let out = '';
      server.stdout.on('data', (chunk) => {
        out += chunk;
        if (out.includes('\n')) done(out.split('\n')[0]);
      });
      server.on('exit', () => done(out));
    });
    const address = /^http:\/\/127\.0\.0\.1:(\d+)\/$/.exec(line);
    assert.ok(address, `the server printed ${JSON.stringify(line)}`);
    port = Number(address[1]);
    assert.ok(port > 0);
  });

  after(() => {
    server?.kill();
    rmSync(dir, { recursive: true, force: true });
  });

  // target, the file's text, its type
  const served = [
    ['/', page, 'text/html; charset=utf-8'],
    ['/index.html', page, 'text/html; charset=utf-8'],
    ['/index.js', script, 'text/javascript'],
    ['/%69ndex.js', script, 'text/javascript'],
    ['/sub/', 'sub', 'text/html; charset=utf-8'],
    ['/sub', 'sub', 'text/html; charset=utf-8'],
    ['/inside', script, 'application/octet-stream'],
    ['/sub/../index.js', script, 'text/javascript'],
    [`http://127.0.0.1/index.js`, script, 'text/javascript'],
  ];
  test('serves the folder\'s files whole, with their type and length', async (t) => {
    for (const [target, text, type] of served)
      await t.test(target, async () => {
        const { status, headers, body } = await ask(port, target);
        assert.equal(status, 200);
        assert.equal(headers['content-type'], type);
        assert.equal(headers['content-length'], String(Buffer.byteLength(text)));
        assert.equal(headers['cache-control'], 'no-store');
        assert.equal(body.toString(), text);
      });
  });

  // target, status
  const refused = [
    ['/%E0%A4%A', 400],
    ['/%', 400],
    ['/index.html%00', 400],
    ['/index\0.html', 400],
    ['http://[', 400],
    ['*', 400],
    ['/../secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/sub/..%2f..%2fsecret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/outside', 404],
    ['/outside-folder/secret.txt', 404],
    ['/outside-folder/', 404],
    ['/loop', 404],
    ['/pipe', 404],
    ['/empty', 404],
    ['/empty/', 404],
    ['/index.html/', 404],
    ['/missing', 404],
  ];
  test('answers what it does not serve, and goes on', async (t) => {
    for (const [target, want] of refused)
      await t.test(JSON.stringify(target), async () => {
        const { status, body } = await ask(port, target);
        assert.equal(status, want);
        assert.ok(!body.includes(secret));
        assert.equal((await ask(port, '/index.js')).body.toString(), script);
      });
  });

  test('streams a file too large to be read whole', async () => {
    const { status, headers } = await ask(port, '/huge.data', true);
    assert.equal(status, 200);
    assert.equal(headers['content-length'], String(3 * 2 ** 30));
  });

  test('still serves after all of them', async () => {
    const { status, body } = await ask(port, '/');
    assert.equal(status, 200);
    assert.equal(body.toString(), page);
    assert.equal(server.exitCode, null);
  });
});
