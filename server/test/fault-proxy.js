'use strict';
// A small fault-injecting proxy between the game and the server, loopback only:
//   node server/test/fault-proxy.js http://127.0.0.1:PORT   prints its own URL, then serves
// Every request is passed on to the target unless a fault is set. GET /fault/<mode> sets one:
//   pass    pass every request on
//   500     answer 500 with Parse's error shape, the server never sees the request
//   silent  never answer (the client's time limit ends it)
//   slow    pass on after SLOW_MS (1500 ms)
//   lost    pass on, let the server do the work, then drop the connection unanswered (the
//           server stopped in the middle of answering, as far as the client can tell)
// GET /fault answers the mode and how many requests reached the target.
const http = require('node:http');

const target = new URL(process.argv[2] || 'http://127.0.0.1:1337');
const SLOW_MS = 1500;
let mode = 'pass';
let forwarded = 0;

function forward(req, body, done) {
  forwarded += 1;
  const out = http.request(
    {
      host: target.hostname,
      port: target.port,
      method: req.method,
      path: req.url,
      headers: { ...req.headers, host: target.host },
      timeout: 10000,
    },
    res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => done(null, res, Buffer.concat(chunks)));
    },
  );
  out.on('error', e => done(e));
  out.on('timeout', () => out.destroy(new Error('target timed out')));
  out.end(body);
}

const server = http.createServer((req, res) => {
  const control = req.url.match(/^\/fault(?:\/([a-z0-9]+))?$/);
  if (control) {
    if (control[1]) mode = control[1];
    res.writeHead(200, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ mode, forwarded }));
    return;
  }
  const chunks = [];
  req.on('data', c => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks);
    const answer = (err, upstream, data) => {
      if (err) {
        res.writeHead(502, { 'content-type': 'application/json' });
        res.end(JSON.stringify({ code: 100, error: err.message }));
        return;
      }
      res.writeHead(upstream.statusCode, upstream.headers);
      res.end(data);
    };
    switch (mode) {
      case '500':
        res.writeHead(500, { 'content-type': 'application/json' });
        res.end(JSON.stringify({ code: 1, error: 'Internal server error.' }));
        return;
      case 'silent':
        return; // held open until the client gives up
      case 'slow':
        setTimeout(() => forward(req, body, answer), SLOW_MS);
        return;
      case 'lost':
        forward(req, body, () => req.socket.destroy());
        return;
      default:
        forward(req, body, answer);
    }
  });
});

server.listen(0, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}`);
});
