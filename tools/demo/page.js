// A page that makes sure of a Lumo runtime, and then launches its application.

function listRuntimes() {
  var runtimes = Deploy.rvms;
  console.log('Deploy.rvms lists', runtimes.length, runtimes.length === 1 ? 'runtime' : 'runtimes');
  for (var i = 0; i < runtimes.length; ++i) {
    console.log('  ' + runtimes[i].version, 'in', runtimes[i].home);
  }
  return runtimes.length;
}

function expect(call, result, wanted) {
  console.log(call, 'gives', result);
  if (result !== wanted) throw new Error(call + ' should have given ' + wanted);
}

function launch() {
  expect('Deploy.validateSetup()', Deploy.validateSetup(), 0);
  expect('Deploy.launchApp(...)', Deploy.launchApp({
    url: 'https://apps.example/notepad.jnlp',
    vmargs: ['-Xmx256m'],
    params: {theme: 'dark'}
  }), 1);
}

function onStatus(status) {
  console.log('the callback receives', status);
  if (status === 10001) return;  // in progress
  if (status !== 0 || listRuntimes() === 0) throw new Error('the install failed');
  launch();
}

Deploy.onLoad = function () {
  console.log('onLoad: window.Deploy is version', Deploy.version);
  if (listRuntimes() > 0) {
    launch();
  } else {
    expect('Deploy.installLatestLRE(callback)', Deploy.installLatestLRE(onStatus), 1);
  }
};
