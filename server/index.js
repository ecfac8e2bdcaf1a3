'use strict';
// Quillmoor's Parse Server: one process of it, over the PostgreSQL database given. Any number
// may run on one database; only caches and the rate limits live in a process (so those limits
// hold per process). Configuration comes from the environment, set by scripts/server.sh:
//   QUILL_DATABASE_URI   postgres://user@host:port/db   (required)
//   QUILL_MASTER_KEY_FILE  a file holding the master key (required; never sent anywhere)
//   QUILL_PORT, QUILL_HOST (127.0.0.1), QUILL_APP_ID (quillmoor)
//   QUILL_SIGNIN_LIMIT   sign-ins and sign-ups per address a minute (30)
//   QUILL_WRITE_LIMIT    game writes per player a minute (600)

const fs = require('fs');
const path = require('path');
// Read when the module loads: logs go to the standard streams, never into the working folder.
process.env.PARSE_SERVER_LOGS_FOLDER = 'null';
const { ParseServer, NullCacheAdapter } = require('parse-server');

const env = process.env;
const host = env.QUILL_HOST || '127.0.0.1';
const port = Number(env.QUILL_PORT || 1337);
const appId = env.QUILL_APP_ID || 'quillmoor';
const mountPath = '/parse';
if (!env.QUILL_DATABASE_URI || !env.QUILL_MASTER_KEY_FILE) {
  console.error('quillmoor-server: QUILL_DATABASE_URI and QUILL_MASTER_KEY_FILE are required');
  process.exit(2);
}
const masterKey = fs.readFileSync(env.QUILL_MASTER_KEY_FILE, 'utf8').trim();
if (masterKey.length < 32) {
  console.error('quillmoor-server: the master key file holds no key');
  process.exit(2);
}

const closed = {
  find: {},
  count: {},
  get: {},
  create: {},
  update: {},
  delete: {},
  addField: {},
  protectedFields: {},
};
const readBySignedIn = {
  ...closed,
  find: { requiresAuthentication: true },
  count: { requiresAuthentication: true },
  get: { requiresAuthentication: true },
};
const text = { type: 'String' };
const number = { type: 'Number' };
const object = { type: 'Object' };

// Every class the game uses, closed to clients; the Cloud Code functions write them.
const definitions = [
  {
    className: '_User',
    classLevelPermissions: {
      ...closed,
      get: { requiresAuthentication: true },
      create: { '*': true },
      update: { requiresAuthentication: true },
      delete: { requiresAuthentication: true },
    },
  },
  {
    className: 'Friendship',
    fields: { key: text, owner: text, friend: text },
    indexes: { owner: { owner: 1 } },
    classLevelPermissions: closed,
  },
  {
    className: 'FriendRequest',
    fields: { key: text, from: text, to: text },
    indexes: { to: { to: 1 } },
    classLevelPermissions: closed,
  },
  {
    className: 'LifeRequest',
    fields: { key: text, from: text, to: text },
    indexes: { to: { to: 1 } },
    classLevelPermissions: closed,
  },
  {
    className: 'Gift',
    fields: { key: text, request: text, from: text, to: text, state: text },
    indexes: { to: { to: 1, state: 1 } },
    classLevelPermissions: closed,
  },
  {
    className: 'Progress',
    fields: { key: text, copy: object },
    classLevelPermissions: closed,
  },
  {
    className: 'Result',
    fields: { key: text, user: text, name: text, stage: number, level: number, wpm: number, stars: number },
    indexes: { board: { stage: 1, level: 1, wpm: -1 } },
    classLevelPermissions: readBySignedIn,
  },
  {
    className: 'Order',
    fields: { key: text, user: text, product: text, report: text },
    classLevelPermissions: closed,
  },
];
const unique = definitions.filter(d => d.fields && d.fields.key).map(d => d.className);

const signinLimit = Number(env.QUILL_SIGNIN_LIMIT || 30);
const writeLimit = Number(env.QUILL_WRITE_LIMIT || 600);

const options = {
  appId,
  masterKey,
  masterKeyIps: ['127.0.0.1', '::1'],
  databaseURI: env.QUILL_DATABASE_URI,
  cloud: path.join(__dirname, 'cloud', 'main.js'),
  serverURL: `http://${host}:${port}${mountPath}`,
  publicServerURL: `http://${host}:${port}${mountPath}`,
  mountPath,
  port,
  host,
  // No session cache in the process: a session signed out through one process is refused by
  // every other at once, at the price of one session read a request.
  cacheAdapter: new NullCacheAdapter(),
  allowClientClassCreation: false,
  enforcePrivateUsers: true,
  enableAnonymousUsers: false,
  allowCustomObjectId: false,
  expireInactiveSessions: true,
  sessionLength: 60 * 60 * 24 * 90,
  maxUploadSize: '1mb',
  verifyServerUrl: false,
  encodeParseObjectInCloudFunction: true,
  enableInsecureAuthAdapters: false,
  databaseOptions: { allowPublicExplain: false },
  logsFolder: null,
  logLevel: env.QUILL_LOG_LEVEL || 'warn',
  silent: env.QUILL_LOG_LEVEL === undefined,
  schema: {
    definitions,
    lockSchemas: true,
    strict: true,
    recreateModifiedFields: false,
    deleteExtraFields: false,
  },
  // A retry carrying the same X-Parse-Request-Id within the time to live is refused as a
  // duplicate, so a call whose answer was lost never counts twice.
  idempotencyOptions: { paths: ['functions/.*', 'users', 'classes/_User'], ttl: 600 },
  rateLimit: [
    { requestPath: '/login', requestTimeWindow: 60000, requestCount: signinLimit, zone: 'ip', includeInternalRequests: true },
    {
      requestPath: '/users',
      requestMethods: 'POST',
      requestTimeWindow: 60000,
      requestCount: signinLimit,
      zone: 'ip',
      includeInternalRequests: true,
    },
    {
      requestPath: '/functions/*',
      requestMethods: 'POST',
      requestTimeWindow: 60000,
      requestCount: writeLimit,
      zone: 'user',
      includeInternalRequests: true,
    },
  ],
};

async function main() {
  const server = await ParseServer.startApp(options);
  const adapter = server.config.databaseController.adapter;
  for (const className of unique) await adapter.ensureUniqueness(className, null, ['key']);
  // PostgreSQL keeps no time to live of its own: expired idempotency entries are removed here.
  const sweep = () =>
    adapter._client
      .none('DELETE FROM "_Idempotency" WHERE expire < NOW()')
      .catch(e => console.error(`quillmoor-server: idempotency sweep failed: ${e.message}`));
  setInterval(sweep, 60000).unref();
  await sweep();
  console.log(`quillmoor-server: listening on http://${host}:${port}${mountPath}`);
}

main().catch(e => {
  console.error(`quillmoor-server: ${e.stack || e}`);
  process.exit(1);
});
