// Serves a folder over HTTP on 127.0.0.1 only, for the browser build's page.
// Usage: node serve.mjs FOLDER [--port N]   (port 0, the default, takes a free one)
// Prints the page's address on its first line of output.
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// A request answered with STATUS and no file.
class Refusal extends Error {
  constructor(status) {
    super(`status ${status}`);
    this.status = status;
  }
}

// Errors of a path that names nothing servable.
const notThere = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG']);
const statusOf = (error) =>
  error instanceof Refusal ? error.status : notThere.has(error.code) ? 404 : 500;

// The path a request's target names: a path, or a whole http address.
function requestPath(target) {
  try {
    const url = target.startsWith('/') ? new URL(target, 'http://host') : new URL(target);
    const path = decodeURIComponent(url.pathname);
    if (url.protocol === 'http:' && !path.includes('\0')) return path;
  } catch {}
  throw new Refusal(400);
}

// A pipe in the folder would hold a blocking open for ever.
const openFlags = constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW;

// The regular file at PATH, opened, with its size and type; a folder stands for its index.html.
// Only what really lies in ROOT is served, wherever a symbolic link leads.
async function openServed(root, path, isIndex = false) {
  const real = await realpath(path);
  if (real !== root && !real.startsWith(root + sep)) throw new Refusal(404);
  const handle = await open(real, openFlags);
  const info = await handle.stat().catch(async (error) => {
    await handle.close();
    throw error;
  });
  if (info.isFile()) return { handle, size: info.size, type: types[extname(path)] };
  await handle.close();
  if (info.isDirectory() && !isIndex) return openServed(root, join(real, 'index.html'), true);
  throw new Refusal(404);
}

// A server of FOLDER's files on 127.0.0.1; resolves to it once it listens.
export async function serve(folder, port = 0) {
  const root = await realpath(resolve(folder));
  const server = createServer(async (request, response) => {
    // Each request ends in its own answer, whatever went wrong: the server goes on.
    try {
      const { handle, size, type } = await openServed(root, join(root, requestPath(request.url)));
      response.writeHead(200, {
        'Content-Type': type || 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-store',
      });
      await pipeline(handle.createReadStream(), response);
    } catch (error) {
      if (response.headersSent) response.destroy();
      else response.writeHead(statusOf(error)).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 0;
  const folder = args.find((arg, i) => !arg.startsWith('--') && (portAt < 0 || i !== portAt + 1));
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve.mjs FOLDER [--port N]');
    process.exit(2);
  }
  const server = await serve(folder, port).catch((error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
  console.log(`http://127.0.0.1:${server.address().port}/`);
}
