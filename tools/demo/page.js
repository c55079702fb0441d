console.log('window.Deploy is there, version', Deploy.version);
Deploy.onLoad = function () {
  console.log('onLoad fired');
};
