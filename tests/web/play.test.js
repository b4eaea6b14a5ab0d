// An author's link to one chapter (play mode), in headless Chromium against a real
// storyloom-server: the chapter's package comes with the page and its first line shows; taps
// move on and a reload resumes at the row reached. Prints the times to the first line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startSession, screenshotPath } = require('./support/server');
const { desIds, servedBytes, startFigures, waitForFirstLine, tapUntilRow } = require('./support/page');

const chapterAddress = '?package=book_1.en&chapter=1';

test('an author\'s link plays its chapter in the browser', async (t) => {
  const { server, page, problems } = await startSession(t);

  await t.test('a fresh start shows the first line of chapter 1', async () => {
    await page.goto(server.url + chapterAddress);
    const rows = await waitForFirstLine(page);
    const first = rows.find((r) => r.split('\t')[3]);
    assert.match(first, /^20\taside_dialog\t\tThe rain had only just stopped/);
    await page.waitForTimeout(1500);  // the line written out
    await page.screenshot({ path: screenshotPath('play-1-first-line') });

    const bytes = await servedBytes(page);
    console.log(`web figures (an author's link): page download ${(bytes.page / 1048576).toFixed(2)} MB ` +
                `as served; ${await startFigures(page)} (the chapter's 6 MB package fetched ` +
                `beside the page; from the first row to the first line the chapter's opening ` +
                `picture holds for its own scripted time)`);
  });

  await t.test('a reload resumes at the row reached', async () => {
    await tapUntilRow(page, 40);
    const reached = (await desIds(page)).at(-1);
    await page.waitForTimeout(2500);  // written behind, then kept in IndexedDB
    await page.reload();
    const rows = await waitForFirstLine(page);
    const ids = rows.map((r) => Number(r.split('\t')[0]));
    assert.ok(!ids.includes(20), `the chapter started over: ${ids.join(', ')}`);
    assert.ok(ids.at(-1) >= 40 && ids.at(-1) <= reached + 10,
              `resumed at ${ids.at(-1)}, the row reached was ${reached}`);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: screenshotPath('play-2-resumed') });
  });

  assert.deepStrictEqual(problems, [], 'no error reached the page');
});
