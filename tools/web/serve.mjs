// Serves a folder over HTTP on 127.0.0.1 only, for the browser build's page.
// Usage: node serve.mjs FOLDER [--port N]   (port 0, the default, takes a free one)
// Prints the page's address on its first line of output.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// A server of FOLDER's files on 127.0.0.1; resolves to it once it listens.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    // Nothing outside the folder is served, whatever the request's path.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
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
