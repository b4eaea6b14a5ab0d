// An author's link to one chapter (?package=NAME&chapter=N[&patch=P][&choices=1,2]): the
// package is asked for at once, while the game's own files are still coming, kept in the
// page's storage (so a later visit plays without the server), and played in play mode.
window.StoryloomChapterPlay = function (params, root, say) {
  'use strict';
  var packageName = params.get('package');
  var chapter = params.get('chapter') || '1';
  var patch = params.get('patch') || '1';  // the content server's folder of package versions

  // Names come from the address, so they are checked before they become paths.
  var plainName = /^[A-Za-z0-9][A-Za-z0-9_.-]*$/;
  if (!plainName.test(packageName) || !plainName.test(patch) || !/^[0-9]{1,4}$/.test(chapter)) {
    say('This address names no chapter the game can play (package "' + packageName +
        '", chapter "' + chapter + '").');
    return null;
  }
  var args = ['--play', root + '/cache/' + packageName, '--chapter', chapter,
              '--data-dir', root + '/player', '--transcript', '--keep-place'];
  if (params.get('choices') && /^[0-9,]+$/.test(params.get('choices')))
    args.push('--choices', params.get('choices'));

  var download = fetch('/content/web/' + patch + '/' + packageName, { cache: 'no-cache' })
    .then(function (reply) {
      if (!reply.ok) throw new Error('the server answered ' + reply.status);
      return reply.arrayBuffer();
    });
  download.catch(function () { /* handled once the storage is ready */ });

  // Once the storage is ready: the fresh copy kept, or the kept one used; done(false) when
  // there is neither.
  function fetchPackage(persist, done) {
    var file = root + '/cache/' + packageName;
    var cached = false;
    try { cached = FS.stat(file).size > 0; } catch (e) { /* not cached */ }
    download
      .then(function (bytes) {
        // Written beside and renamed, so a broken download never replaces a good copy.
        FS.writeFile(file + '.part', new Uint8Array(bytes));
        FS.rename(file + '.part', file);
        persist();
        done(true);
      })
      .catch(function (error) {
        if (cached) {
          say('The server cannot be reached (' + error.message + '), so the chapter plays from the copy kept in this browser.');
          done(true);
        } else {
          say('The server cannot be reached (' + error.message + ') and this browser holds no copy of the chapter yet. Check the connection and reload the page.');
          done(false);
        }
      });
  }
  return { arguments: args, fetchPackage: fetchPackage };
};
