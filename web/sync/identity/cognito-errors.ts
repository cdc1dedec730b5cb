/** Error names of the identity service mapped to the `account` texts the user sees; first match wins. */
const RULES: { name: string | string[]; message?: string; key: string | undefined }[] = [
  { name: 'NotAuthorizedException', message: 'disabled', key: 'ACCOUNT-COGNITO_ERROR-USER_DISABLED' },
  { name: 'NotAuthorizedException', message: 'Password attempts exceeded', key: 'ACCOUNT-COGNITO_ERROR-TOO_MANY_ATTEMPTS' },
  { name: 'NotAuthorizedException', message: 'Incorrect username or password', key: 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS' },
  { name: 'NotAuthorizedException', message: 'Current status is CONFIRMED', key: 'ACCOUNT-COGNITO_ERROR-ALREADY_CONFIRMED' },
  { name: 'NotAuthorizedException', key: undefined },
  { name: 'UserNotFoundException', key: 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS' },
  { name: 'UsernameExistsException', key: 'ACCOUNT-COGNITO_ERROR-USERNAME_EXISTS' },
  { name: 'AliasExistsException', key: 'ACCOUNT-COGNITO_ERROR-EMAIL_EXISTS' },
  { name: 'InvalidPasswordException', key: 'ACCOUNT-COGNITO_ERROR-INVALID_PASSWORD' },
  { name: 'CodeMismatchException', key: 'ACCOUNT-COGNITO_ERROR-CODE_MISMATCH' },
  { name: 'ExpiredCodeException', key: 'ACCOUNT-COGNITO_ERROR-CODE_EXPIRED' },
  { name: 'CodeDeliveryFailureException', key: 'ACCOUNT-COGNITO_ERROR-CODE_DELIVERY_FAILED' },
  { name: ['LimitExceededException', 'TooManyRequestsException', 'TooManyFailedAttemptsException'], key: 'ACCOUNT-COGNITO_ERROR-LIMIT_EXCEEDED' },
];

export function cognitoErrorToKey(error: unknown): string | undefined {
  const { name, message } = (error ?? {}) as { name?: unknown; message?: unknown };
  const text = typeof message === 'string' ? message : '';
  const rule = RULES.find(
    (candidate) =>
      (Array.isArray(candidate.name) ? candidate.name.includes(String(name)) : candidate.name === name) &&
      (candidate.message === undefined || text.includes(candidate.message)),
  );
  return rule?.key;
}

/** An error with the name the flow branches on. */
export function namedError(name: string, message: string): Error {
  const error = new Error(message);
  error.name = name;
  return error;
}
