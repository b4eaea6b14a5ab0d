// A storyloom-server on an ephemeral loopback port serving the browser build, the demo
// packages and the API, with a data folder of its own; a headless Chromium (Debian's, driven
// by playwright-core) to look at it; and the phone-sized page the tests play on.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (scripts/web/test sets it)`);
  return value;
};

async function startServer() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'storyloom-web-test-'));
  fs.cpSync(need('STORYLOOM_SAMPLE_DATA'), data, { recursive: true });
  const server = spawn(need('STORYLOOM_SERVER'), ['--data', data, '--packages',
    need('STORYLOOM_PACKAGES'), '--web', need('STORYLOOM_WEB_SITE'), '--port', '0',
    '--access-log', ''], { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${log}`)), 20000);
    const read = (chunk) => {
      log += chunk;
      const m = /listening on http:\/\/[^:]+:(\d+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    };
    server.stdout.on('data', read);
    server.stderr.on('data', read);
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the server exited (${code}):\n${log}`)); });
  });
  return {
    url: `http://127.0.0.1:${port}/`,
    // The player's book rows as the server keeps them, asked with a token of the test's own.
    async bookStatus(userId) {
      const post = async (endpoint, fields) => {
        const reply = await fetch(`http://127.0.0.1:${port}/Quoria/${endpoint}.php`,
                                  { method: 'POST', body: new URLSearchParams(fields) });
        return reply.json();
      };
      const client = { device_id: '', app_version: '0.1.0', platform_type: 'a', language_code: 'en' };
      const { token } = await post('get_token_api', client);
      const account = await post('get_account_api', { ...client, user_id: userId, facebook_id: '',
                                                      twitter_id: '', token });
      return account.bookStatusData || [];
    },
    async stop() {
      server.removeAllListeners('exit');
      server.kill('SIGTERM');
      await new Promise((resolve) => server.once('exit', resolve));
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

function launchBrowser(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.STORYLOOM_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraArgs],
  });
}

// A page the size of a phone's screen, in a context of its own; `problems` gathers the errors
// the page did not catch.
async function openPhonePage(browser) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  return { context, page, problems };
}

// A server and a browser with one phone page on it, both closed when the test `t` ends.
async function startSession(t) {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  return { server, ...(await openPhonePage(browser)) };
}

// Screenshots for people to look at, in the build folder.
function screenshotPath(name) {
  const folder = need('STORYLOOM_SCREENSHOTS');
  fs.mkdirSync(folder, { recursive: true });
  return path.join(folder, `${name}.png`);
}

module.exports = { startServer, launchBrowser, openPhonePage, startSession, screenshotPath };
