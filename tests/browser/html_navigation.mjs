// Opens the HTML pages of a small program in headless Chromium and uses them as a person
// would: the start page hands over to the frame page, the index frame lists the numbered
// functions, a click on a name shows the call tree at its anchor, the buttons load their
// pages and hide or show the index frame, and names with "<" show as typed and run nothing.
//   node html_navigation.mjs <kav> <folder with main.lsp, util.lsp, calls.lsp>

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const SKIP = 77;
const CHROMIUM = process.env.KAV_CHROMIUM || '/usr/bin/chromium';

function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(SKIP);
}

const [kav, sources] = process.argv.slice(2).map((argument) => path.resolve(argument));
if (process.argv.length < 4) {
  console.error('usage: node html_navigation.mjs <kav> <sources folder>');
  process.exit(2);
}
if (!fs.existsSync(CHROMIUM)) skip(`no Chromium at ${CHROMIUM} (Debian package chromium; .ci/run installs it)`);
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  skip('playwright-core is not installed (run npm ci in tests/browser; .ci/run does)');
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kav-browser-'));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kav-browser-profile-'));
let server, context;
const failures = [];

function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures.push(what);
}

// Waits, within a bound, until a condition holds; the pages load and navigate on their own.
async function eventually(condition, what, limitMs = 10000) {
  const until = Date.now() + limitMs;
  for (;;) {
    let value = false;
    try {
      value = await condition();
    } catch {
      value = false;
    }
    if (value || Date.now() > until) {
      check(Boolean(value), what);
      return Boolean(value);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function writePages() {
  for (const name of ['main.lsp', 'util.lsp', 'calls.lsp']) fs.copyFileSync(path.join(sources, name), path.join(work, name));
  const environment = { ...process.env };
  for (const name of ['KAV', 'KAVNEDIT', 'KAVNBASE']) delete environment[name];
  const run = spawnSync(kav, ['-F', '-iorphan', '-Dlater=undone', '-HTML', 'main.lsp', 'util.lsp', 'calls.lsp'], {
    cwd: work,
    env: environment,
    input: '',
    timeout: 60000,
  });
  if (run.status !== 0) throw new Error(`kav ended with ${run.status}: ${run.stderr}`);
}

// Serves the run folder's files on the loopback interface, nothing else.
function serve() {
  return new Promise((resolve) => {
    const s = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname.slice(1));
      const file = path.join(work, name);
      if (!/^[A-Za-z0-9._-]+$/.test(name) || !fs.existsSync(file)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(fs.readFileSync(file));
    });
    s.listen(0, '127.0.0.1', () => resolve(s));
  });
}

const pageName = (frame) => (frame ? path.basename(new URL(frame.url()).pathname) : '');
const anchorOf = (frame) => (frame ? new URL(frame.url()).hash : '');

async function main() {
  writePages();
  server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    // Playwright adds --no-sandbox itself when the sandbox is off; it is only off for root.
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 1000, height: 300 },
  });
  const page = context.pages()[0] || (await context.newPage());
  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    dialog.dismiss();
  });

  await page.goto(`${base}/KAVMAIN.HTM`);
  await eventually(() => pageName(page.mainFrame()) === 'KAVFRAME.HTM', 'KAVMAIN.HTM sends the browser on to KAVFRAME.HTM');

  const frameNamed = (name) => page.frames().find((frame) => frame.name() === name);
  const content = () => page.mainFrame().childFrames()[0];
  const buttons = () => page.frames().find((frame) => pageName(frame) === 'KAVNAVIG.HTM');
  const click = async (value) => (await buttons()).click(`input[value="${value}"]`);

  await eventually(async () => pageName(frameNamed('index')) === 'KAVINDEX.HTM' && pageName(frameNamed('display')) === 'KAV.HTM',
    'the content frame shows the index on the left and the call tree on the right');
  await frameNamed('index').waitForLoadState();
  const entries = await frameNamed('index').$$eval('a', (links) => links.map((link) => link.textContent));
  check(JSON.stringify(entries) === JSON.stringify(['a&b', 'later', 'main', 'make-<node>', 'undone', '2nd',
    '<script>pwned=1</script>', '{back\\slash}']), `the index frame lists the numbered functions in its order: ${JSON.stringify(entries)}`);

  await frameNamed('index').click('text=main');
  await eventually(() => pageName(frameNamed('display')) === 'KAV.HTM' && anchorOf(frameNamed('display')) === '#n4',
    'a click on main in the index shows the call tree at #n4');
  await eventually(async () => frameNamed('display').evaluate(() => {
    const anchor = document.getElementsByName('n4')[0];
    const top = anchor.getBoundingClientRect().top;
    // At the top of the frame, unless the page ends before the anchor could get there.
    const atEnd = window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1;
    return window.scrollY > 0 && top >= 0 && (top < 40 || (atEnd && top < window.innerHeight))
      && anchor.textContent === 'main()';
  }), 'the call tree is scrolled to the defining line of main');

  for (const [button, target] of [['Cross Reference', 'KAVXREF.HTM'], ['Name Index', 'KAVNAMES.HTM'],
    ['File Index', 'KAVFILES.HTM'], ['Calltree', 'KAV.HTM']]) {
    await click(button);
    await eventually(() => pageName(frameNamed('display')) === target && Boolean(frameNamed('index')),
      `"${button}" loads ${target} into the display frame beside the index`);
  }

  await click('Hide Index Frame');
  await eventually(() => pageName(content()) === 'KAV.HTM' && !frameNamed('index'),
    '"Hide Index Frame" puts the call tree into the whole upper frame');
  await eventually(async () => (await (await buttons()).$('input[value="Show Index Frame"]')) !== null,
    'the button bar then offers "Show Index Frame"');
  await click('Name Index');
  await eventually(() => pageName(content()) === 'KAVNAMES.HTM', 'without the index, "Name Index" fills the upper frame');
  await click('Show Index Frame');
  await eventually(() => pageName(content()) === 'KAVCONT.HTM' && pageName(frameNamed('index')) === 'KAVINDEX.HTM'
    && pageName(frameNamed('display')) === 'KAVNAMES.HTM', '"Show Index Frame" brings back the index beside the name index');
  await eventually(async () => (await (await buttons()).$('input[value="Hide Index Frame"]')) !== null,
    'the button bar then offers "Hide Index Frame" again');

  // The names with "<", ">" and "&" as typed, on every report page, and no script of theirs ran.
  for (const [button, target] of [['Calltree', 'KAV.HTM'], ['Cross Reference', 'KAVXREF.HTM'], ['Name Index', 'KAVNAMES.HTM'],
    ['File Index', 'KAVFILES.HTM']]) {
    await click(button);
    await eventually(() => pageName(frameNamed('display')) === target, `${target} is shown`);
    await frameNamed('display').waitForLoadState();
    const text = await frameNamed('display').evaluate(() => document.body.innerText);
    check(text.includes('<script>pwned=1</script>()') && text.includes('make-<node>()') && text.includes('a&b()'),
      `${target} shows <script>pwned=1</script>, make-<node> and a&b as typed`);
  }
  for (const frame of page.frames()) {
    const pwned = await frame.evaluate(() => typeof window.pwned !== 'undefined');
    check(!pwned, `no script of a name ran in ${pageName(frame) || 'the frame page'}`);
  }
  check(dialogs.length === 0, 'no dialog was opened');
}

try {
  await main();
} catch (error) {
  failures.push(String(error && error.stack ? error.stack : error));
  console.log(`FAIL ${error}`);
} finally {
  if (context) await context.close();
  if (server) server.close();
  fs.rmSync(work, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length === 0 ? 'all checks passed' : `${failures.length} checks failed`);
process.exit(failures.length === 0 ? 0 : 1);
